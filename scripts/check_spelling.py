#!/usr/bin/env python3
"""Spelling of the words a user reads.

Two kinds of input, each checked word by word against the hunspell en_US
dictionary (packages hunspell, hunspell-en-us) and the short list of the
program's own terms in scripts/spelling_accepted.txt:

  --src DIR     every string literal of the C++ sources under DIR, lexed with
                libclang (python3-clang-14): captions, tooltips, list items,
                message boxes, titles, filters, status texts and the reasons
                the readers give, wherever they are written. Adjacent literals
                count as one text. Words that are code rather than text are
                passed over: `#include` names, control names
                (`{*this, "Viewport"}`), tokens with digits, `_`, `/`,
                `.`, `%`, `*`, `=`, `\\` or `:` inside (paths, patterns,
                formats, keys), camelCase names (control names), and a literal
                of one word unless it is capitalised like a caption ("Greeen").
  --texts FILE  texts collected from the running program, one a line (`-` for
                standard input): every word is checked, the only words passed
                over being tokens with digits, paths, patterns and camelCase
                names.

A menu caption's access key (`&File`) counts as its plain word. Prints each
unknown word with its texts and places, and exits 1 when there is one.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ACCEPTED = os.path.join(HERE, 'spelling_accepted.txt')

# A token that is code: a path, a pattern, a format, a key or a number.
CODE_TOKEN = re.compile(r'[0-9_/\\.%*=@{}<>|:#$~^`+]')
CAMEL = re.compile(r'[a-z][A-Z]')
WORD = re.compile(r"[A-Za-z]+(?:['\u2019][A-Za-z]+)*")
CAPTION_WORD = re.compile(r'^[A-Z][a-z]+$')


def load_accepted(path):
    words = set()
    with open(path, encoding='utf-8') as f:
        for line in f:
            line = line.split('#', 1)[0].strip()
            if line:
                words.update(line.split())
    return words


def plain(text):
    """The text as read: access keys dropped ("&&" is a plain "&"), escapes as blanks."""
    text = re.sub(r'\\[ntr]', ' ', text)
    text = text.replace('&&', '\0').replace('&', '').replace('\0', '&')
    return text


def words_of(text, from_source):
    """The words of a text that are read as words."""
    out = []
    tokens = text.split()
    if from_source and len(tokens) == 1 and not CAPTION_WORD.match(tokens[0].strip('.,;:!?()"\'')):
        return out
    for tok in tokens:
        core = tok.strip('.,;:!?()[]"\'-\u2026>')
        if not core or CODE_TOKEN.search(core) or CAMEL.search(core):
            continue
        for w in WORD.findall(core):
            # A possessive is checked as its word ("PNG's", "bitmap's").
            out.append(re.sub(r"['\u2019]s$", '', w))
    return out


def unescape(spelling):
    """The body of a C++ string literal token (prefixes and raw strings included)."""
    m = re.match(r'^(?:u8|u|U|L)?R"([^(]*)\((.*)\)\1"$', spelling, re.S)
    if m:
        return m.group(2)
    m = re.match(r'^(?:u8|u|U|L)?"(.*)"$', spelling, re.S)
    return m.group(1) if m else ''


def source_texts(src):
    """(place, text) for each run of adjacent string literals under src."""
    try:
        import clang.cindex as ci
    except ImportError:  # another Python than the system's: use the system's binding
        sys.path.append('/usr/lib/python3/dist-packages')
        import clang.cindex as ci
    index = ci.Index.create()
    texts = []
    for folder, dirs, files in os.walk(src):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith(('.cpp', '.h')):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, src)
            # Lexing only: no include is followed and no error matters.
            tu = index.parse(path, args=['-x', 'c++', '-std=c++20', '-nostdinc', '-nostdinc++'],
                             options=ci.TranslationUnit.PARSE_SKIP_FUNCTION_BODIES
                             | ci.TranslationUnit.PARSE_INCOMPLETE)
            run, place, prev, before = [], None, None, None
            for tok in tu.get_tokens(extent=tu.cursor.extent):
                is_string = tok.kind == ci.TokenKind.LITERAL and '"' in tok.spelling.split('(')[0][:4]
                # Not text: an included header's name, or a control's name
                # given with its container (`Label lblX{*this, "lblX"}`).
                code_name = prev == 'include' or (prev == ',' and before == 'this' and not run)
                if is_string and not code_name:
                    if not run:
                        place = f'{rel}:{tok.location.line}'
                    run.append(unescape(tok.spelling))
                else:
                    if run:
                        texts.append((place, ''.join(run)))
                        run = []
                before, prev = prev, tok.spelling
            if run:
                texts.append((place, ''.join(run)))
    return texts


def unknown_words(words):
    """The words hunspell's en_US dictionary does not know."""
    hunspell = shutil.which('hunspell')
    if not hunspell:
        sys.exit('check_spelling: hunspell is not installed (packages hunspell, hunspell-en-us)')
    unique = sorted(set(words))
    run = subprocess.run([hunspell, '-d', 'en_US', '-l'], input='\n'.join(unique) + '\n',
                         capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit('check_spelling: hunspell failed: ' + run.stderr.strip())
    return set(run.stdout.split())


def check(entries, accepted):
    """entries: (place, text, from_source). Returns {word: [(place, text)]} of unknown words."""
    found = {}
    for place, text, from_source in entries:
        for w in words_of(plain(text), from_source):
            if w not in accepted:
                found.setdefault(w, []).append((place, text))
    unknown = unknown_words(found)
    return {w: found[w] for w in sorted(unknown)}


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--src', help='folder of C++ sources whose string literals are checked')
    ap.add_argument('--texts', help='file of texts from the running program, one a line ("-": standard input)')
    ap.add_argument('--accepted', default=ACCEPTED, help='the accepted words (default: %(default)s)')
    args = ap.parse_args()
    if not args.src and not args.texts:
        ap.error('give --src, --texts or both')
    entries = []
    if args.src:
        entries += [(place, text, True) for place, text in source_texts(args.src)]
    if args.texts:
        stream = sys.stdin if args.texts == '-' else open(args.texts, encoding='utf-8')
        with stream:
            for n, line in enumerate(stream, 1):
                place, sep, text = line.rstrip('\n').partition('\t')
                if not sep:
                    place, text = f'{args.texts}:{n}', place
                entries.append((place, text, False))
    bad = check(entries, load_accepted(args.accepted))
    for word, uses in bad.items():
        print(f'spelling: "{word}"')
        for place, text in uses[:5]:
            print(f'    {place}: {text}')
        if len(uses) > 5:
            print(f'    ... and {len(uses) - 5} more')
    print(f'spelling: {len(entries)} texts checked, {len(bad)} unknown words')
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main())
