#!/usr/bin/env python3
"""The spelling check on small source trees and text lists: each case writes
its files into a temporary folder, runs scripts/check_spelling.py on them
and compares the unknown words it reports."""

import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKER = os.path.join(HERE, '..', '..', 'scripts', 'check_spelling.py')

# (name, {path: source text}, texts from the running program or None, unknown words expected)
CASES = [
    ('a misspelt caption, message and reason fail', {
        'editor/panel.cpp': 'void F() {\n  lbl.SetCaption("Red  Greeen  Blue");\n'
                            '  MsgBox("Failed to save curosr");\n}\n',
        'codecs/jpg.cpp': 'throw JpegError(1, "Illegal precission in Quantization Table");\n',
    }, None, ['Greeen', 'curosr', 'precission']),
    ('a slip split over adjacent literals is read whole', {
        'a.cpp': 'const char* t = "it is advi"\n    "seable to run a cutoff";\n',
    }, None, ['adviseable']),
    ('access keys, possessives, program terms and code are not slips', {
        'a.cpp': '#include "editor/shell/frmPixolune_anicontrols.h"\n'
                 'Menu m{"mnuFile", "&File"}; Menu e{"mnuEffects", "E&ffects ...."};\n'
                 'Label lblViewport{*this, "Viewportx"};\n'
                 'const char* f = "Icon files (*.ico)|*.ico|";\n'
                 'const char* k = "mnuFileSub"; const char* env = "XDG_DATA_HOME";\n'
                 'const char* p = "To avoid a change of PNG\'s Color Type, 32 BPP";\n'
                 'const char* fmt = "%s -> %d\\n"; const char* ext = "jpe";\n'
                 'const char* s = "Rotate &Left 90 Degrees  (Region Or Whole)";\n',
    }, None, []),
    ('a capitalised one-word literal is a caption and is checked', {
        'a.cpp': 'cmd.SetCaption("Proceeed");\nconst char* key = "lastfolder";\n',
    }, None, ['Proceeed']),
    ('texts of the running program: every word counts', {}, [
        'menu\t&Undo',
        'tip\tPag 4',
        'label\tcolor depthes',
        'label\tFile Format Con&verter  (Up To 32-BPP)  ....',
    ], ['Pag', 'depthes']),
]


def run_case(name, files, texts, expected):
    with tempfile.TemporaryDirectory() as tmp:
        args = [sys.executable, CHECKER]
        if files:
            src = os.path.join(tmp, 'src')
            for path, text in files.items():
                full = os.path.join(src, path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, 'w', encoding='utf-8') as f:
                    f.write(text)
            args += ['--src', src]
        if texts is not None:
            listed = os.path.join(tmp, 'texts.txt')
            with open(listed, 'w', encoding='utf-8') as f:
                f.write('\n'.join(texts) + '\n')
            args += ['--texts', listed]
        run = subprocess.run(args, capture_output=True, text=True)
    found = re.findall(r'^spelling: "([^"]+)"$', run.stdout, re.M)
    ok = found == sorted(expected) and run.returncode == (1 if expected else 0)
    if not ok:
        print(f'FAIL {name}: expected {sorted(expected)}, got {found} (exit {run.returncode})\n'
              f'{run.stdout}{run.stderr}')
    return ok


def main():
    failed = [name for name, files, texts, expected in CASES if not run_case(name, files, texts, expected)]
    print(f'{len(CASES) - len(failed)} passed, {len(failed)} failed')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
