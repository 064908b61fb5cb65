#!/usr/bin/env python3
"""The wiring check on small programs: each case writes a source tree with
its compile_commands.json and an exceptions file into a temporary folder,
runs scripts/check_wiring.py on them, and compares the faults it reports.
The sound program passes; each changed copy fails with its own fault."""

import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKER = os.path.join(HERE, '..', '..', 'scripts', 'check_wiring.py')

WINDOW_H = '''#pragma once
#include <functional>
using PageHook = std::function<void()>;
class frmMain {
public:
    struct LinkSet {
        std::function<void()> ChooseColorPanelPage;
        std::function<bool()> GdipAvailable;
    } Links;
    PageHook PlaceText;
    std::function<void(int)> Notice = [](int) {};
    void Open();
    void Wire();
    void Spare();
    void ChooseColorPanelPage();
    int PageFor(int colours);
};
'''
WINDOW_CPP = '''#include "editor/frmMain.h"
#include "editor/rules.h"
void frmMain::Wire() {
    Links.ChooseColorPanelPage = [this] { ChooseColorPanelPage(); };
    Links.GdipAvailable = [] { return true; };
    PlaceText = [] {};
}
void frmMain::Spare() {}
void frmMain::Open() {
    Wire();
    if (Links.ChooseColorPanelPage) Links.ChooseColorPanelPage();
    if (Links.GdipAvailable && PlaceText) PlaceText();
    ed::Grid g;
    Notice(static_cast<int>(g.CellLeft(1)) + g.Width() + PageFor(256));
}
void frmMain::ChooseColorPanelPage() { Notice(0); }
int frmMain::PageFor(int colours) { return ed::PageFor(colours) + 1; }
'''
RULES_H = '''#pragma once
namespace ed {
// Which page suits a colour count.
int PageFor(int colours);
class Grid {
public:
    Grid();
    float CellLeft(int k) const;
    int Width() const { return w_; }
private:
    int w_ = 0;
};
struct ImportOptions {
    bool GdipAvailable = true;
};
bool Import(ImportOptions& options);
}
'''
RULES_CPP = '''#include "editor/rules.h"
namespace ed {
int PageFor(int colours) { return colours > 16 ? 1 : 0; }
Grid::Grid() {}
float Grid::CellLeft(int k) const { return 48.f * k; }
bool Import(ImportOptions& options) { return options.GdipAvailable; }
}
'''
MAIN_CPP = '''#include "editor/frmMain.h"
#include "editor/rules.h"
int main() {
    frmMain w;
    w.Open();
    ed::ImportOptions options;
    options.GdipAvailable = false;
    return ed::Import(options) ? 0 : 1;
}
'''
SOUND = {
    'src/editor/frmMain.h': WINDOW_H,
    'src/editor/frmMain.cpp': WINDOW_CPP,
    'src/editor/rules.h': RULES_H,
    'src/editor/rules.cpp': RULES_CPP,
    'src/main.cpp': MAIN_CPP,
    # A test may set what the program sets, and call what it calls; tests are not the program.
    'tests/editor/main_test.cpp': '#include "editor/frmMain.h"\n'
                                  'void T(frmMain& w) { w.Links.ChooseColorPanelPage = [] {}; }\n',
}


def changed(path, old, new):
    assert old in SOUND[path], (path, old)
    return {**SOUND, path: SOUND[path].replace(old, new)}


def line_of(path, text, files=SOUND):
    for number, line in enumerate(files[path].split('\n'), 1):
        if text in line:
            return '%s:%d' % (path[len('src/'):], number)
    raise AssertionError(text)


ASSIGNMENT = '    Links.ChooseColorPanelPage = [this] { ChooseColorPanelPage(); };\n'
HOOK_PAGE = line_of('src/editor/frmMain.h', 'std::function<void()> ChooseColorPanelPage;')
NOT_ASSIGNED = 'hook "%s" is not assigned on a path from main()'

# (name, files, exceptions text, expected fault lines (without "wiring: "); [] = the program passes)
CASES = [
    ('the wired program passes', SOUND, '', []),
    ("the program's own assignment of a hook removed", changed('src/editor/frmMain.cpp', ASSIGNMENT, ''), '',
     [HOOK_PAGE + ': ' + NOT_ASSIGNED % 'frmMain::LinkSet::ChooseColorPanelPage']),
    ('the assignment moved into a function nothing calls', {
        **SOUND,
        'src/editor/frmMain.cpp': WINDOW_CPP.replace(ASSIGNMENT, '').replace(
            'void frmMain::Spare() {}', 'void frmMain::Spare() {\n' + ASSIGNMENT + '}'),
    }, '', [HOOK_PAGE + ': ' + NOT_ASSIGNED % 'frmMain::LinkSet::ChooseColorPanelPage'
            + ' (only frmMain::Spare assigns it)']),
    ('a field of the same spelling elsewhere is assigned, the hook is not',
     changed('src/editor/frmMain.cpp', '    Links.GdipAvailable = [] { return true; };\n', ''), '',
     [line_of('src/editor/frmMain.h', 'GdipAvailable;') + ': ' + NOT_ASSIGNED % 'frmMain::LinkSet::GdipAvailable']),
    ('a hook declared through a type alias', changed('src/editor/frmMain.cpp', '    PlaceText = [] {};\n', ''), '',
     [line_of('src/editor/frmMain.h', 'PageHook PlaceText;') + ': ' + NOT_ASSIGNED % 'frmMain::PlaceText']),
    ('a window member of the same name as an uncalled rule',
     changed('src/editor/frmMain.cpp', 'return ed::PageFor(colours) + 1;', 'return colours > 16 ? 2 : 1;'), '',
     [line_of('src/editor/rules.h', 'int PageFor(int colours);') + ': "ed::PageFor" is not called on a path from main()']),
    ('a member named only in a comment and a text', changed(
        'src/editor/frmMain.cpp', 'static_cast<int>(g.CellLeft(1))', '1 /* g.CellLeft(1) */ + sizeof("g.CellLeft(1)")'),
     '', [line_of('src/editor/rules.h', 'float CellLeft(int k) const;')
          + ': "ed::Grid::CellLeft" is not called on a path from main()']),
    ('a call from a function main() does not reach', {
        **changed('src/editor/frmMain.cpp', 'static_cast<int>(g.CellLeft(1)) + ', ''),
        'src/editor/spare.cpp': '#include "editor/rules.h"\nfloat Spare() { return ed::Grid().CellLeft(2); }\n',
    }, '', [line_of('src/editor/rules.h', 'float CellLeft(int k) const;')
            + ': "ed::Grid::CellLeft" is not called on a path from main()']),
    ('exceptions with their reasons', {
        **changed('src/editor/frmMain.cpp', 'return ed::PageFor(colours) + 1;', 'return 1;'),
        'src/editor/frmMain.cpp': WINDOW_CPP.replace('return ed::PageFor(colours) + 1;', 'return 1;')
                                            .replace('    PlaceText = [] {};\n', ''),
    }, '# kept\nhook PlaceText: the text is placed only on request\n'
       'uncalled editor/rules.h:PageFor: its window is being built\n', []),
    ('an exception without a reason',
     changed('src/editor/frmMain.cpp', 'return ed::PageFor(colours) + 1;', 'return 1;'),
     'uncalled editor/rules.h:PageFor:\n',
     ['exceptions.txt:1: not "hook NAME: reason" or "uncalled PATH:NAME: reason"',
      line_of('src/editor/rules.h', 'int PageFor(int colours);') + ': "ed::PageFor" is not called on a path from main()']),
    ('a file that does not compile is a fault, not a pass',
     changed('src/editor/rules.cpp', 'Grid::Grid() {}', 'Grid::Grid() { undeclared(); }'), '',
     None),
]


def run_case(files, exceptions):
    with tempfile.TemporaryDirectory() as root:
        commands = []
        for rel, text in files.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'w') as f:
                f.write(text)
            if rel.endswith('.cpp'):
                commands.append({'directory': root, 'file': path,
                                 'arguments': ['c++', '-std=c++20', '-I', os.path.join(root, 'src'),
                                               '-I', os.path.join(root, 'tests'), '-c', path, '-o', path + '.o']})
        with open(os.path.join(root, 'compile_commands.json'), 'w') as f:
            json.dump(commands, f)
        exc = os.path.join(root, 'exceptions.txt')
        with open(exc, 'w') as f:
            f.write(exceptions)
        r = subprocess.run([sys.executable, CHECKER, '--compile-commands', os.path.join(root, 'compile_commands.json'),
                            '--src', os.path.join(root, 'src'), '--exceptions', exc, '--jobs', '1'],
                           capture_output=True, text=True)
        faults = [line[len('wiring: '):] for line in r.stderr.splitlines()
                  if line.startswith('wiring: ') and not line.startswith('wiring: note:') and 'fault(s)' not in line]
        return r.returncode, sorted(faults)


def main():
    failed = 0
    for name, files, exceptions, expected in CASES:
        rc, faults = run_case(files, exceptions)
        if expected is None:  # any fault, as long as the check fails
            ok = rc == 1 and any('cannot read the program' in f for f in faults)
        else:
            ok = rc == (1 if expected else 0) and faults == sorted(expected)
        if not ok:
            failed += 1
            print('FAIL: %s\n  exit %d\n  got:  %s\n  want: %s' % (name, rc, faults, expected))
        else:
            print('ok: %s' % name)
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
