#!/usr/bin/env python3
"""The public-members check on small classes: each case writes a header (and
a member header it includes) into a temporary folder, runs
scripts/check_public_members.py on it, and compares the members it reports."""

import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKER = os.path.join(HERE, '..', '..', 'scripts', 'check_public_members.py')

WINDOW_H = '''#pragma once
#include <functional>
#include <string>
class frmMain : public Form {
    // Private until the first access label.
    Workspace work_;
    Workspace& Work = work_;

public:
    frmMain();
    ~frmMain() override;
    bool Shown() const { return shown_; }
    int Count(int a, int b = 2) const;
    virtual void Load() = 0;
    std::function<void(int menu, int item)> OnCommand() const;
    class Side;
    struct Links {
        std::function<void()> PickPage;
    };
    enum class Mode { A, B };
    using Names = std::vector<std::string>;
    friend class Helper;
    static_assert(sizeof(int) == 4, "int");
    // "int NotCode = 1;" in a comment or a text is no member.
    const char* Title() const { return "int NotCode = 1;"; }
    int GetCount() const { return count_; }

private:
    int count_ = 0, other_ = 1;
    bool shown_ = false;
    Links links_;

public:
    // The menu's members are declared with their area.
#include "editor/frmMain_members.h"
};
'''
MEMBERS_H = '''// The menu's part of frmMain's body.
void BuildMenu();

private:
Menu mnuFile{"mnuFile", "&File"};

public:
'''


def run(window_h, members_h=MEMBERS_H):
    with tempfile.TemporaryDirectory() as root:
        for rel, text in (('editor/frmMain.h', window_h), ('editor/frmMain_members.h', members_h)):
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'w') as f:
                f.write(text)
        r = subprocess.run([sys.executable, CHECKER, '--src', root, '--header', 'editor/frmMain.h', '--class',
                            'frmMain'], capture_output=True, text=True)
        names = [line.split('"')[1] for line in r.stderr.splitlines() if 'declares the public data member' in line]
        return r.returncode, names


def public(decl):
    """The sound header with `decl` added to the first public block."""
    return WINDOW_H.replace('    frmMain();\n', '    frmMain();\n' + decl + '\n', 1)


# (name, header, member header, expected names; [] = the class passes)
CASES = [
    ('functions, types, aliases and private data pass', WINDOW_H, MEMBERS_H, []),
    ('a scalar', public('    bool SuppressEvents = false;'), MEMBERS_H, ['SuppressEvents']),
    ('two declarators', public('    int32_t TwipsX = 15, TwipsY = 15;'), MEMBERS_H, ['TwipsX', 'TwipsY']),
    ('an array and a template type', public('    std::string History[6];\n    std::array<bool, 19> Lit{};'),
     MEMBERS_H, ['History', 'Lit']),
    ('a hook', public('    std::function<void(int a, int b)> Told;'), MEMBERS_H, ['Told']),
    ('a reference and a static constant', public('    Undo& History2 = work_.Undo();\n'
                                                 '    static constexpr const char* kFile = "a.html";'),
     MEMBERS_H, ['History2', 'kFile']),
    ('a member of a nested type declared with it',
     public('    struct Target {\n        std::string pdf;\n        int dpi = 600;\n    } PrintTo;'), MEMBERS_H,
     ['PrintTo']),
    ('a member initialised with a call', public('    int Size = Compute(1, 2);'), MEMBERS_H, ['Size']),
    ('a pointer to a function', public('    void (*Done)(int);'), MEMBERS_H, ['Done']),
    ('public data in a member header', WINDOW_H, MEMBERS_H.replace('void BuildMenu();\n',
                                                                    'void BuildMenu();\nint16_t Kind = 0;\n'),
     ['Kind']),
    ('data after a member header re-opens the public block', WINDOW_H.replace(
        '#include "editor/frmMain_members.h"\n', '#include "editor/frmMain_members.h"\n    bool Late = false;\n'),
     MEMBERS_H, ['Late']),
    ('a struct is public until a label', WINDOW_H.replace('class frmMain : public Form {',
                                                          'struct frmMain : public Form {'), MEMBERS_H,
     ['work_', 'Work']),
]


def main():
    failed = 0
    for name, window_h, members_h, expected in CASES:
        rc, names = run(window_h, members_h)
        if names != expected or rc != (1 if expected else 0):
            failed += 1
            print('FAIL %s: exit %d, members %s, expected %s' % (name, rc, names, expected))
        else:
            print('ok   %s' % name)
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
