#!/usr/bin/env python3
"""The include-layering check on small source trees: each case writes a tree
into a temporary folder, runs scripts/check_layers.py on it with the
program's layer order, and compares the faults it reports."""

import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKER = os.path.join(HERE, '..', '..', 'scripts', 'check_layers.py')
ORDER = ['--core-order', 'platform', 'bitmap', 'codecs', 'iconfile', 'animation', 'app', 'multiitem|extract|tools',
         'editor/model', 'editor', '--window-order', 'app', 'bitmap', 'codecs', 'iconfile', 'animation',
         'multiitem|extract|tools', 'editor/model', 'editor', '--window-files', 'app/clsWyDialog.cpp', 'app/clsWyDialog.h']

# (name, {path: text}, expected fault lines (without the "layering: " prefix); [] = the tree is sound)
CASES = [
    ('a sound tree passes', {
        'platform/bytes.h': '#include <cstdint>\n',
        'platform/forms/forms.h': '#include <QWidget>\n#include "platform/bytes.h"\n',
        'bitmap/dib.h': '#include "platform/bytes.h"\n',
        'codecs/pcx.cpp': '#include "codecs/pcx.h"\n#include "bitmap/dib.h"\n',
        'codecs/pcx.h': '',
        'iconfile/frmHeader.cpp': '#include <QLabel>\n#include "app/clsWyDialog.h"\n#include "app/globals.h"\n'
                                  '#include "platform/forms/forms.h"\n#include "bitmap/ucView.h"\n',
        'app/clsWyDialog.h': '',
        'app/globals.h': '#include "iconfile/ico.h"\n',
        'iconfile/ico.h': '#include "codecs/pcx.h"\n',
        'bitmap/ucView.h': '#include "platform/forms/forms.h"\n',
        'editor/shell/frmMain.cpp': '#include "extract/scan.h"\n#include "tools/frmConvert.h"\n',
        'extract/scan.h': '#include "app/globals.h"\n',
        'tools/frmConvert.h': '',
        'main.cpp': '#include <QApplication>\n#include "editor/shell/frmMain.h"\n',
    }, []),
    ('a sub-folder layer below the rest of its folder', {
        'editor/model/workspace.h': '#include "editor/model/undo.h"\n#include "iconfile/ico.h"\n'
                                    '#include "editor/shell/panels.h"\n',
        'editor/model/undo.h': '',
        'editor/shell/panels.h': '#include "editor/model/workspace.h"\n',
        'editor/shell/frmMain.cpp': '#include "editor/model/workspace.h"\n#include "editor/shell/panels.h"\n',
        'iconfile/ico.h': '',
    }, ['editor/model/workspace.h:3: includes "editor/shell/panels.h": folder "editor/model" may not include '
        'folder "editor" (not below it)']),
    ('a folder including one above it', {
        'bitmap/dib.cpp': '#include "bitmap/dib.h"\n#include "app/globals.h"\n',
        'bitmap/dib.h': '',
        'app/globals.h': '',
    }, ['bitmap/dib.cpp:2: includes "app/globals.h": folder "bitmap" may not include folder "app" (not below it)']),
    ('folders side by side', {
        'extract/scan.cpp': '#include "tools/convert.h"\n',
        'tools/convert.h': '',
    }, ['extract/scan.cpp:1: includes "tools/convert.h": folder "extract" may not include folder "tools" '
        '(not below it)']),
    ('Qt in code without windows', {
        'codecs/tga.cpp': '#include <vector>\n#include <QImage>\n',
        'platform/ini.cpp': '#include <QSettings>\n',
    }, ['codecs/tga.cpp:2: includes <QImage>: Qt only in windows and the Qt platform part',
        'platform/ini.cpp:1: includes <QSettings>: Qt only in windows and the Qt platform part']),
    ('code without windows including a window or the form run time', {
        'iconfile/ico.cpp': '#include "iconfile/frmHeader.h"\n#include "platform/forms/forms.h"\n'
                            '#include "app/clsWyDialog.h"\n',
        'iconfile/frmHeader.h': '',
        'platform/forms/forms.h': '',
        'app/clsWyDialog.h': '',
    }, ['iconfile/ico.cpp:1: includes "iconfile/frmHeader.h": code without windows includes window code',
        'iconfile/ico.cpp:2: includes "platform/forms/forms.h": code without windows includes Qt platform code',
        'iconfile/ico.cpp:3: includes "app/clsWyDialog.h": code without windows includes window code']),
    ('the plain platform layer reaching up', {
        'platform/screen.cpp': '#include "platform/qt/screen_qt.h"\n#include "bitmap/dib.h"\n',
        'platform/qt/screen_qt.h': '',
        'bitmap/dib.h': '',
    }, ['platform/screen.cpp:1: includes "platform/qt/screen_qt.h": the plain platform layer includes qt code',
        'platform/screen.cpp:2: includes "bitmap/dib.h": the plain platform layer includes core code']),
    ('the Qt platform part reaching up', {
        'platform/forms/forms.cpp': '#include "bitmap/basWyMain.h"\n',
        'bitmap/basWyMain.h': '',
    }, ['platform/forms/forms.cpp:1: includes "bitmap/basWyMain.h": the Qt platform part includes core code']),
    ('a window including a window above it', {
        'bitmap/ucView.cpp': '#include "iconfile/frmHeader.h"\n',
        'iconfile/frmHeader.h': '',
        'app/frmAbout.cpp': '#include "bitmap/ucView.h"\n',
        'bitmap/ucView.h': '',
    }, ['app/frmAbout.cpp:1: includes "bitmap/ucView.h": windows of "app" may not include windows of "bitmap" '
        '(not below them)',
        'bitmap/ucView.cpp:1: includes "iconfile/frmHeader.h": windows of "bitmap" may not include windows of '
        '"iconfile" (not below them)']),
    ('a folder outside the order', {
        'widgets/thing.cpp': '',
    }, ['widgets/thing.cpp: folder "widgets" has no place in the layer order']),
]


def run_case(files):
    with tempfile.TemporaryDirectory() as root:
        for rel, text in files.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'w') as f:
                f.write(text)
        r = subprocess.run([sys.executable, CHECKER, '--src', root] + ORDER, capture_output=True, text=True)
        faults = [line[len('layering: '):] for line in r.stderr.splitlines()
                  if line.startswith('layering: ') and not line.endswith('break the layer order')]
        return r.returncode, sorted(faults)


def main():
    failed = 0
    for name, files, expected in CASES:
        rc, faults = run_case(files)
        want_rc = 1 if expected else 0
        if rc != want_rc or faults != sorted(expected):
            failed += 1
            print('FAIL: %s\n  exit %d (want %d)\n  got:  %s\n  want: %s' % (name, rc, want_rc, faults, sorted(expected)))
        else:
            print('ok: %s' % name)
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
