#!/usr/bin/env python3
"""The wiring check on small trees: each case writes a source tree, a test
tree and an exceptions file into a temporary folder, runs
scripts/check_wiring.py on them, and compares the faults it reports."""

import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKER = os.path.join(HERE, '..', '..', 'scripts', 'check_wiring.py')

WINDOW_H = '''#include <functional>
class frmMain {
public:
    // The reminder is shown while this answers true.
    std::function<bool()> RemindChecked;
    struct Links {
        std::function<void()> PickPage, PlaceText;
    } Links;
    void Open(const std::function<void(int)>& done);
};
'''
RULES_H = '''#pragma once
namespace ed {
// Which page suits a colour count.
int PageFor(int colours);
bool Unused(int x);
class Grid {
public:
    Grid();
    float CellLeft(int k) const;
    int Width() const { return w_; }
private:
    int w_ = 0;
};
}
'''
RULES_CPP = '''#include "editor/rules.h"
namespace ed {
int PageFor(int colours) { return colours > 16 ? 1 : 0; }
bool Unused(int x) { return PageFor(x) == 1; }  // calls PageFor, is not called
Grid::Grid() {}
float Grid::CellLeft(int k) const { return 48.f * k; }
int Width() { return 0; }
}
'''
WINDOW_CPP = '''#include "editor/frmMain.h"
#include "editor/rules.h"
void frmMain::Open(const std::function<void(int)>& done) {
    RemindChecked = [] { return true; };
    Links.PickPage = [] { ed::PageFor(256); };
    Links.PlaceText = [] {};
    ed::Grid g;
    done(static_cast<int>(g.CellLeft(1)) + g.Width());
}
'''
SOUND = {
    'src/editor/frmMain.h': WINDOW_H,
    'src/editor/frmMain.cpp': WINDOW_CPP,
    'src/editor/rules.h': RULES_H,
    'src/editor/rules.cpp': RULES_CPP.replace('bool Unused(int x) { return PageFor(x) == 1; }  // calls PageFor, is not '
                                              'called\n', ''),
    'tests/editor/main_test.cpp': 'void T(frmMain& w) { w.RemindChecked = [] { return false; }; }\n',
}
SOUND['src/editor/rules.h'] = RULES_H.replace('bool Unused(int x);\n', '')


# (name, files, exceptions text, expected fault lines (without "wiring: "); [] = the tree passes)
CASES = [
    ('a wired tree passes, tests may set what the program sets too', SOUND, '', []),
    ('a hook only a test assigns', {
        **SOUND,
        'src/editor/frmMain.cpp': WINDOW_CPP.replace('    RemindChecked = [] { return true; };\n', ''),
    }, '', ['editor/frmMain.h: hook "RemindChecked" is assigned only outside the program (editor/main_test.cpp)']),
    ('a link member only a test assigns', {
        **SOUND,
        'src/editor/frmMain.cpp': WINDOW_CPP.replace('    Links.PlaceText = [] {};\n', ''),
        'tests/editor/links_test.cpp': 'void T(frmMain* w) { w->Links.PlaceText = [] {}; }\n',
    }, '', ['editor/frmMain.h: hook "PlaceText" is assigned only outside the program (editor/links_test.cpp)']),
    ('a comparison or a mention in a comment or text is no assignment', {
        **SOUND,
        'src/editor/frmMain.cpp': WINDOW_CPP.replace('    RemindChecked = [] { return true; };\n',
                                                     '    // RemindChecked = ...\n    const char* t = "RemindChecked = 1";\n'
                                                     '    if (RemindChecked == nullptr) return;\n'),
    }, '', ['editor/frmMain.h: hook "RemindChecked" is assigned only outside the program (editor/main_test.cpp)']),
    ('a rule with a test but no caller', {
        **SOUND,
        'src/editor/rules.h': RULES_H,
        'src/editor/rules.cpp': RULES_CPP,
        'tests/editor/rules_test.cpp': 'void T() { ed::Unused(3); }\n',
    }, '', ['editor/rules.h:5: "Unused" has no caller in the program']),
    ('a member only its own definition names, and a call in a comment', {
        **SOUND,
        'src/editor/frmMain.cpp': WINDOW_CPP.replace('g.CellLeft(1)', '1 /* g.CellLeft(1) */'),
    }, '', ['editor/rules.h:8: "CellLeft" has no caller in the program']),
    ('functions of windows are not checked', {
        **SOUND,
        'src/editor/frmMain.h': WINDOW_H.replace('    void Open(', '    void NeverCalled();\n    void Open('),
    }, '', []),
    ('exceptions with their reasons', {
        **SOUND,
        'src/editor/rules.h': RULES_H,
        'src/editor/rules.cpp': RULES_CPP,
        'src/editor/frmMain.cpp': WINDOW_CPP.replace('    RemindChecked = [] { return true; };\n', ''),
    }, '# kept\nhook RemindChecked: the reminder is only shown on request\n'
       'uncalled editor/rules.h:Unused: its window is being built\n', []),
    ('an exception without a reason', {
        **SOUND,
        'src/editor/rules.h': RULES_H,
        'src/editor/rules.cpp': RULES_CPP,
    }, 'uncalled editor/rules.h:Unused:\n',
        ['exceptions.txt:1: not "hook NAME: reason" or "uncalled PATH:NAME: reason"',
         'editor/rules.h:5: "Unused" has no caller in the program']),
]


def run_case(files, exceptions):
    with tempfile.TemporaryDirectory() as root:
        for rel, text in files.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'w') as f:
                f.write(text)
        os.makedirs(os.path.join(root, 'tests'), exist_ok=True)
        exc = os.path.join(root, 'exceptions.txt')
        with open(exc, 'w') as f:
            f.write(exceptions)
        r = subprocess.run([sys.executable, CHECKER, '--src', os.path.join(root, 'src'), '--tests',
                            os.path.join(root, 'tests'), '--exceptions', exc], capture_output=True, text=True)
        faults = [line[len('wiring: '):] for line in r.stderr.splitlines()
                  if line.startswith('wiring: ') and not line.startswith('wiring: note:') and 'fault(s)' not in line]
        return r.returncode, sorted(faults)


def main():
    failed = 0
    for name, files, exceptions, expected in CASES:
        rc, faults = run_case(files, exceptions)
        want_rc = 1 if expected else 0
        if rc != want_rc or faults != sorted(expected):
            failed += 1
            print('FAIL: %s\n  exit %d (want %d)\n  got:  %s\n  want: %s' % (name, rc, want_rc, faults, sorted(expected)))
        else:
            print('ok: %s' % name)
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
