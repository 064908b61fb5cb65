#!/usr/bin/env python3
"""Checks that the program wires what it declares; the build runs it before
every library, so a hook only a test sets, or a rule nobody in the program
calls, fails the build.

Faults:
  hook      a hook member (a std::function member of a class or struct)
            declared in the source tree that is assigned in the tests
            (--tests) but nowhere in the source tree: the program never
            sets what its tests rely on.
  uncalled  a function declared in a header of code without windows under
            --core-folder (editor/ by default; frm*/uc* files and the files
            named with --window-files are windows) that nothing in the source
            tree calls or names besides its own declaration and definition.

Names are matched by their spelling, so two members of one name count as
one (the check errs towards passing, never towards a false fault).
Comments and the texts of string literals are not code.

Exceptions: --exceptions names a file of lines
    hook NAME: reason
    uncalled PATH:NAME: reason        (PATH relative to --src)
('#' starts a comment line). A line without a reason is a fault; an
exception that no longer matches a fault is reported as a note.

Exit status 0 when the tree keeps the rules, 1 with one line a fault.
"""

import argparse
import fnmatch
import os
import re
import sys

SOURCE_EXT = ('.h', '.hpp', '.cpp', '.cc')

# "std::function<...> a, b;" (members only: the line ends the declaration).
HOOK_DECL = re.compile(r'std::function<')
# A function declared in a header: "<type> Name(args) [const] [override] [= 0];"
# or defined inline there ("... Name(args) [const] { ... }").
FUNC_DECL = re.compile(
    r'^\s*(?:template\s*<[^>]*>\s*)?(?:(?:inline|virtual|static|constexpr|explicit|friend|\[\[nodiscard\]\])\s+)*'
    r'(?P<type>[A-Za-z_][\w:<>,\s\*&]*?[\w>\*&])\s+[\*&]*(?P<name>[A-Za-z_]\w*)\s*\(')
NOT_TYPES = {'return', 'else', 'new', 'delete', 'throw', 'case', 'goto', 'using', 'typedef', 'co_return'}


def strip_code(text):
    """The text with comments removed and string/char literals emptied, line
    structure kept."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c == '/' and i + 1 < n and text[i + 1] == '/':
            j = text.find('\n', i)
            i = n if j < 0 else j
            continue
        if c == '/' and i + 1 < n and text[i + 1] == '*':
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append('\n' * text.count('\n', i, j))
            i = j
            continue
        if c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if m:
                end = text.find(')' + m.group(1) + '"', i)
                end = n if end < 0 else end + len(m.group(1)) + 2
                out.append('""' + '\n' * text.count('\n', i, end))
                i = end
                continue
        if c in '"\'':
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            out.append(c + c)
            i = j + 1
            continue
        out.append(c)
        i += 1
    return ''.join(out)


def read_tree(root):
    """{relative path: stripped text} of the source files under root."""
    files = {}
    if not root or not os.path.isdir(root):
        return files
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames.sort()
        for name in sorted(filenames):
            if name.endswith(SOURCE_EXT):
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root).replace(os.sep, '/')
                with open(path, encoding='utf-8', errors='replace') as f:
                    files[rel] = strip_code(f.read())
    return files


def hook_names(text):
    """Names of the std::function members declared in a header's text."""
    names = []
    for m in HOOK_DECL.finditer(text):
        # Skip the template argument list (it may hold parentheses and commas).
        depth, j = 0, m.end() - 1
        while j < len(text):
            if text[j] == '<':
                depth += 1
            elif text[j] == '>':
                depth -= 1
                if depth == 0:
                    break
            j += 1
        k = text.find(';', j)
        rest = text[j + 1:k] if k >= 0 else ''
        # A parameter, a return type or a local is not a member declaration.
        if '(' in rest or ')' in rest or '{' in rest and '}' not in rest:
            continue
        rest = re.sub(r'\{[^}]*\}|=[^,]*', '', rest)
        for part in rest.split(','):
            part = part.strip()
            if re.fullmatch(r'[A-Za-z_]\w*', part):
                names.append(part)
    return names


def assigned_in(index, name):
    """Relative paths of the files that assign the member `name` (a.name =
    ..., p->name = ..., or name = ... inside a member function)."""
    pattern = re.compile(r'(?<![\w:])' + re.escape(name) + r'\s*=(?!=)')
    return sorted({rel for rel, _, line in index.get(name, ()) if pattern.search(line)})


def function_decls(text):
    """(name, line) of the functions a header declares."""
    out = []
    for number, line in enumerate(text.split('\n'), 1):
        m = FUNC_DECL.match(line)
        if not m:
            continue
        kind = m.group('type').split()[-1]
        name = m.group('name')
        if kind in NOT_TYPES or name in NOT_TYPES or name == 'operator' or kind.endswith('::'):
            continue
        if re.search(r'\boperator\b', line):
            continue
        out.append((name, number))
    return out


def is_definition_line(line, name):
    """A definition at namespace scope starts in the first column, and the
    name defined stands right before the line's first parenthesis."""
    if not line or line[0].isspace():
        return False
    m = re.search(r'(?<!\w)' + re.escape(name) + r'\s*\(', line)
    return m is not None and line.find('(') == m.end() - 1


def word_index(files):
    """{identifier: [(relative path, line number, line)]} of every identifier in the files."""
    index = {}
    for rel, text in files.items():
        for number, line in enumerate(text.split('\n'), 1):
            for word in set(re.findall(r'[A-Za-z_]\w*', line)):
                index.setdefault(word, []).append((rel, number, line))
    return index


def called(index, name, decl_rel, decl_line):
    for rel, number, line in index.get(name, ()):
        if rel == decl_rel and number == decl_line:
            continue
        if rel.endswith(('.cpp', '.cc')) and is_definition_line(line, name):
            continue
        return True
    return False


def class_names_of(text):
    return set(re.findall(r'\b(?:class|struct)\s+([A-Za-z_]\w*)', text))


def is_window(rel, window_files, window_patterns):
    name = rel.split('/')[-1]
    return rel in window_files or any(fnmatch.fnmatchcase(name, p) for p in window_patterns)


def read_exceptions(path):
    """({(kind, key): reason}, faults)."""
    table, faults = {}, []
    if not path:
        return table, faults
    with open(path, encoding='utf-8') as f:
        for number, raw in enumerate(f, 1):
            line = raw.strip()
            if not line or line.startswith('#'):
                continue
            m = re.match(r'(hook|uncalled)\s+(\S+):\s+(.*)$', line)
            if not m:
                faults.append('%s:%d: not "hook NAME: reason" or "uncalled PATH:NAME: reason"'
                              % (os.path.basename(path), number))
                continue
            kind, key, reason = m.groups()
            if not reason.strip():
                faults.append('%s:%d: the exception of %s gives no reason' % (os.path.basename(path), number, key))
                continue
            table[(kind, key)] = reason
    return table, faults


def check(src, tests, core_folders, window_files, window_patterns, exceptions):
    files = read_tree(src)
    test_files = read_tree(tests)
    table, faults = read_exceptions(exceptions)
    used = set()
    index = word_index(files)
    test_index = word_index(test_files)

    # Hooks declared in the source tree and assigned only in the tests.
    seen = set()
    for rel, text in sorted(files.items()):
        if not rel.endswith(('.h', '.hpp')):
            continue
        for name in hook_names(text):
            if name in seen:
                continue
            seen.add(name)
            if assigned_in(index, name):
                continue
            where = assigned_in(test_index, name)
            if not where:
                continue
            if ('hook', name) in table:
                used.add(('hook', name))
                continue
            faults.append('%s: hook "%s" is assigned only outside the program (%s)' % (rel, name, where[0]))

    # Functions of code without windows that nothing in the program calls.
    for rel, text in sorted(files.items()):
        if not rel.endswith(('.h', '.hpp')) or is_window(rel, window_files, window_patterns):
            continue
        if not any(rel.startswith(folder.rstrip('/') + '/') for folder in core_folders):
            continue
        classes = class_names_of(text)
        for name, line in function_decls(text):
            if name in classes or name.startswith('~'):
                continue
            if called(index, name, rel, line):
                continue
            key = '%s:%s' % (rel, name)
            if ('uncalled', key) in table:
                used.add(('uncalled', key))
                continue
            faults.append('%s:%d: "%s" has no caller in the program' % (rel, line, name))

    notes = ['exception "%s %s" matches no fault any more' % key for key in sorted(set(table) - used)]
    return faults, notes


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--src', required=True, help='source root')
    ap.add_argument('--tests', required=True, help='test tree')
    ap.add_argument('--core-folders', nargs='*', default=['editor'])
    ap.add_argument('--window-files', nargs='*', default=[])
    ap.add_argument('--window-patterns', nargs='*', default=['frm*', 'uc*'])
    ap.add_argument('--exceptions', help='file of exceptions, each with its reason')
    args = ap.parse_args(argv)
    faults, notes = check(args.src, args.tests, args.core_folders, set(args.window_files), args.window_patterns,
                          args.exceptions)
    for note in notes:
        print('wiring: note: ' + note, file=sys.stderr)
    for fault in faults:
        print('wiring: ' + fault, file=sys.stderr)
    if faults:
        print('wiring: %d fault(s): wire them, remove the dead code, or list them with a reason in %s'
              % (len(faults), args.exceptions or 'an exceptions file'), file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
