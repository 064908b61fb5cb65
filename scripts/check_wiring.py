#!/usr/bin/env python3
"""Checks that the program wires what it declares: every hook is assigned,
and every function of the code without windows is called, on a path from
main(). A hook only a test sets, or a rule only its tests call, is a fault.

The check builds the program's call graph with libclang from the build's
compile_commands.json (the files under --src; tests, benchmarks and the
generated files are not part of the program). Entities are told apart by
clang's unique names, so two members of one spelling are two members, and a
hook declared through a type alias is still a hook.

Faults:
  hook      a hook (a data member or a variable at namespace scope whose type
            is a std::function, however it is spelled) declared under --src
            that no function reachable from main() assigns: neither with
            "=", nor in a constructor's member initialisers, nor through a
            designated initialiser. A default member initialiser counts as an
            assignment. An empty std::function is not wiring: a value that
            leaves the hook empty (an empty lambda "[] {}", "{}", "nullptr")
            is no assignment, and neither is one in a branch that a constant
            condition never takes ("if (false) Hook = ...;").
  uncalled  a function or member function declared in a header of code
            without windows under --core-folders (every core by default;
            frm*/uc* files and the files named with --window-files are
            windows) that no function reachable from main() calls or names.

The graph's edges: a function calls or names (takes the address of) a
function; code at namespace scope (the initialisers of variables) runs before
main(). A branch of an "if" whose condition is a constant that never takes
it is not walked: what it calls or assigns does not happen. Where the program cannot see the call (a virtual member called
through its base, an event handler Qt calls), a class's virtual members and
constructors count as reached once reached code names the class.
Destructors, operators and defaulted members are not checked.

A unity build's batches (CMake's unity_N_cxx.cxx files) are read as the
build compiles them. Other files that share their compile flags are read in
batches, each as one unit (a batch that does not compile as one is cut and
read again); two helpers of one name in unnamed namespaces of different
files stay two.

Exceptions: --exceptions names a file of lines
    hook NAME: reason                 (NAME as reported, or its last part)
    uncalled PATH:NAME: reason        (PATH relative to --src)
('#' starts a comment line). A line without a reason is a fault; an
exception that no longer matches a fault is reported as a note.

Exit status 0 when the tree keeps the rules, 1 with one line a fault.
"""

import argparse
import fnmatch
import json
import multiprocessing
import os
import re
import shlex
import sys
import tempfile

try:
    import clang.cindex as ci
except ImportError:  # another Python than the system's: use the system's binding (python3-clang-14)
    sys.path.append('/usr/lib/python3/dist-packages')
    import clang.cindex as ci

K = ci.CursorKind
FUNCTION_KINDS = {K.FUNCTION_DECL, K.CXX_METHOD, K.CONSTRUCTOR, K.DESTRUCTOR, K.CONVERSION_FUNCTION,
                  K.FUNCTION_TEMPLATE}
CLASS_KINDS = {K.CLASS_DECL, K.STRUCT_DECL, K.CLASS_TEMPLATE, K.CLASS_TEMPLATE_PARTIAL_SPECIALIZATION, K.UNION_DECL}
SCOPE_KINDS = {K.NAMESPACE, K.LINKAGE_SPEC, K.UNEXPOSED_DECL} | CLASS_KINDS
REF_KINDS = {K.DECL_REF_EXPR, K.MEMBER_REF_EXPR, K.CALL_EXPR, K.MEMBER_REF}
WRAPPERS = {K.UNEXPOSED_EXPR, K.PAREN_EXPR, K.CXX_FUNCTIONAL_CAST_EXPR, K.CSTYLE_CAST_EXPR, K.CXX_STATIC_CAST_EXPR}
ROOT = '<before main>'
# A std::function itself (a pointer or a reference to one is not a hook).
HOOK_TYPE = re.compile(r'^(?:const\s+)?std::(?:__\w+::)?function<.*>$')


# clang_Cursor_Evaluate and its result, which the Python binding does not declare.
_EVAL_INT = 1  # CXEval_Int


def _declare_evaluate():
    import ctypes
    lib = ci.conf.lib
    if getattr(lib, '_wiring_evaluate', False):
        return lib
    lib.clang_Cursor_Evaluate.argtypes = [ci.Cursor]
    lib.clang_Cursor_Evaluate.restype = ctypes.c_void_p
    lib.clang_EvalResult_getKind.argtypes = [ctypes.c_void_p]
    lib.clang_EvalResult_getKind.restype = ctypes.c_int
    lib.clang_EvalResult_getAsLongLong.argtypes = [ctypes.c_void_p]
    lib.clang_EvalResult_getAsLongLong.restype = ctypes.c_longlong
    lib.clang_EvalResult_dispose.argtypes = [ctypes.c_void_p]
    lib.clang_EvalResult_dispose.restype = None
    lib._wiring_evaluate = True
    return lib


def constant_truth(expr):
    """True or False when the condition `expr` is a constant, None otherwise."""
    lib = _declare_evaluate()
    result = lib.clang_Cursor_Evaluate(expr)
    if not result:
        return None
    try:
        if lib.clang_EvalResult_getKind(result) != _EVAL_INT:
            return None
        return lib.clang_EvalResult_getAsLongLong(result) != 0
    finally:
        lib.clang_EvalResult_dispose(result)


def live_children(node):
    """The children of `node` that can run: for an "if" whose condition is a
    constant, the branch it never takes is left out."""
    kids = list(node.get_children())
    if node.kind != K.IF_STMT or len(kids) < 2:
        return kids
    # The children are [init] [condition variable] condition, then [, else];
    # an else branch is the one that follows the keyword "else".
    between = ci.SourceRange.from_locations(kids[-2].extent.end, kids[-1].extent.start)
    has_else = len(kids) >= 3 and any(t.spelling == 'else'
                                      for t in node.translation_unit.get_tokens(extent=between))
    cond_at = len(kids) - (3 if has_else else 2)
    truth = constant_truth(kids[cond_at])
    if truth is None:
        return kids
    dead = len(kids) - 1 if truth and has_else else (cond_at + 1 if not truth else None)
    return [k for i, k in enumerate(kids) if i != dead]


def empty_function_value(expr):
    """Whether the value given to a hook leaves it empty: nothing, "{}",
    "nullptr", a std::function made of one of those, or a lambda whose body
    is empty ("[] {}", "[](int) {}"); an empty std::function is not wiring."""
    c = expr
    while c is not None:
        kind = c.kind
        kids = [k for k in c.get_children() if k.kind.is_expression() or k.kind == K.LAMBDA_EXPR]
        if kind == K.CXX_NULL_PTR_LITERAL_EXPR:
            return True
        if kind == K.LAMBDA_EXPR:
            body = [k for k in c.get_children() if k.kind == K.COMPOUND_STMT]
            return bool(body) and not list(body[-1].get_children())
        if kind == K.INIT_LIST_EXPR or (kind == K.CALL_EXPR and c.referenced is not None
                                        and c.referenced.kind == K.CONSTRUCTOR):
            # "{}" or a std::function made of one value (a converting or a copying constructor)
            if not kids:
                return True
            if len(kids) > 1:
                return False
            c = kids[0]
            continue
        if kind in WRAPPERS or kind == K.UNEXPOSED_EXPR:
            if len(kids) != 1:
                return False
            c = kids[0]
            continue
        return False
    return True


def specialized_template(cursor):
    """The template a specialisation was made from (itself when none)."""
    t = ci.conf.lib.clang_getSpecializedCursorTemplate(cursor)
    return cursor if t is None or t.kind.is_invalid() else t


def qualified_name(cursor):
    parts = []
    c = cursor
    while c is not None and c.kind != K.TRANSLATION_UNIT:
        if c.kind == K.NAMESPACE and not c.spelling:
            parts.append('(anonymous)')
        elif c.spelling:
            parts.append(c.spelling)
        c = c.semantic_parent
    return '::'.join(reversed(parts))


class Collector:
    """Walks the translation units of one worker; what it gathers is merged
    by the parent process."""

    def __init__(self, src):
        self.src = os.path.realpath(src) + os.sep
        self.paths = {}  # file name -> path relative to src (None outside it)
        self.seen = set()  # (file, offset) of the header declarations already walked
        self.functions = {}  # usr -> {name, qname, file, line, decl_file, decl_line, class, flags}
        self.edges = {}  # owner usr -> set of usr
        self.classes_named = {}  # owner usr -> set of class usr
        self.hooks = {}  # usr -> {qname, name, file, line, initialised}
        self.writes = {}  # owner usr -> set of hook usr
        self.errors = []

    # ---------------------------------------------------------------- helpers
    def rel(self, cursor):
        f = cursor.location.file
        if f is None:
            return None
        name = f.name
        if name not in self.paths:
            path = os.path.realpath(name)
            self.paths[name] = path[len(self.src):] if path.startswith(self.src) else None
        return self.paths[name]

    def usr(self, cursor):
        """clang's unique name; a name in an unnamed namespace is unique
        only within its file."""
        usr = cursor.get_usr()
        if usr and '@aN@' in usr:
            f = cursor.location.file
            usr = '%s:%s' % (f.name if f else '', usr)
        return usr or None

    def target_usr(self, ref):
        if ref is None or ref.kind.is_invalid():
            return None
        if ref.kind in FUNCTION_KINDS:
            ref = specialized_template(ref)
        return self.usr(ref)

    def note_function(self, cursor, rel):
        usr = self.usr(specialized_template(cursor))
        if not usr:
            return None
        entry = self.functions.setdefault(usr, {
            'name': cursor.spelling, 'qname': qualified_name(cursor), 'decls': [], 'class': None,
            'virtual': False, 'skip': False, 'defined': False, 'ctor': False})
        if rel is not None:
            entry['decls'].append((rel, cursor.location.line))
        parent = cursor.semantic_parent
        if parent is not None and parent.kind in CLASS_KINDS:
            entry['class'] = self.target_class(parent)
        if cursor.kind in (K.CXX_METHOD, K.CONVERSION_FUNCTION, K.DESTRUCTOR) and cursor.is_virtual_method():
            entry['virtual'] = True
        if cursor.kind in (K.DESTRUCTOR, K.CONVERSION_FUNCTION) or cursor.spelling.startswith('operator'):
            entry['skip'] = True
        if cursor.kind == K.CONSTRUCTOR:
            entry['ctor'] = True
        if cursor.kind == K.CXX_METHOD and (cursor.is_pure_virtual_method() or cursor.is_default_method()):
            entry['skip'] = True
        if cursor.is_definition():
            entry['defined'] = True
        return usr

    def note_hook(self, cursor, rel):
        if not HOOK_TYPE.match(cursor.type.get_canonical().spelling):
            return
        usr = cursor.get_usr()
        if not usr:
            return
        parent = cursor.semantic_parent
        if cursor.kind == K.VAR_DECL and parent is not None and parent.kind not in (
                K.NAMESPACE, K.TRANSLATION_UNIT) and parent.kind not in CLASS_KINDS:
            return
        entry = self.hooks.setdefault(usr, {'qname': qualified_name(cursor), 'name': cursor.spelling,
                                            'file': rel, 'line': cursor.location.line, 'initialised': False})
        # "std::function<...> Hook = [] {...};" (a default member initialiser
        # or a variable's initialiser) is an assignment that always happens,
        # unless it leaves the hook empty ("Hook{}", "Hook = [] {}").
        if any(c.kind.is_expression() and not empty_function_value(c) for c in cursor.get_children()):
            entry['initialised'] = True

    def add(self, table, owner, value):
        if value:
            table.setdefault(owner, set()).add(value)

    # ---------------------------------------------------------------- walk
    def walk_tu(self, tu):
        for d in tu.diagnostics:
            if d.severity >= ci.Diagnostic.Error:
                self.errors.append('%s:%s: %s' % (d.location.file, d.location.line, d.spelling))
        for child in tu.cursor.get_children():
            rel = self.rel(child)
            if rel is None:
                continue
            self.walk_decl(child, rel)

    def walk_decl(self, cursor, rel):
        """A declaration at namespace or class scope."""
        kind = cursor.kind
        key = (rel, cursor.location.offset, kind.value)
        if key in self.seen:
            return
        self.seen.add(key)
        if kind in SCOPE_KINDS:
            for child in cursor.get_children():
                crel = self.rel(child)
                if crel is not None:
                    self.walk_decl(child, crel)
            return
        if kind in FUNCTION_KINDS:
            usr = self.note_function(cursor, rel)
            if usr and cursor.is_definition():
                children = list(cursor.get_children())
                self.note_member_writes(children, usr)
                for child in children:
                    self.walk_expr(child, usr)
            return
        if kind in (K.FIELD_DECL, K.VAR_DECL):
            self.note_hook(cursor, rel)
            # A variable's initialiser runs before main(); a default member
            # initialiser runs when the class is made.
            for child in cursor.get_children():
                self.walk_expr(child, ROOT)
            return

    def walk_expr(self, cursor, owner):
        stack = [cursor]
        while stack:
            c = stack.pop()
            kind = c.kind
            if kind in REF_KINDS:
                ref = c.referenced
                if ref is not None and not ref.kind.is_invalid():
                    rk = ref.kind
                    if rk in FUNCTION_KINDS:
                        self.add(self.edges, owner, self.target_usr(ref))
                        if rk == K.CONSTRUCTOR:
                            cls = ref.semantic_parent
                            if cls is not None:
                                self.add(self.classes_named, owner, self.target_class(cls))
                        if rk == K.CXX_METHOD and ref.spelling == 'operator=' and kind == K.CALL_EXPR:
                            self.note_write(c, owner)
            elif kind == K.OVERLOADED_DECL_REF:
                for i in range(ci.conf.lib.clang_getNumOverloadedDecls(c)):
                    d = ci.conf.lib.clang_getOverloadedDecl(c, i)
                    if d.kind in FUNCTION_KINDS:
                        self.add(self.edges, owner, self.target_usr(d))
            elif kind == K.TYPE_REF or kind == K.TEMPLATE_REF:
                ref = c.referenced
                if ref is not None and ref.kind in CLASS_KINDS:
                    self.add(self.classes_named, owner, self.target_class(ref))
            # A lambda or a local class belongs to the function around it; a
            # branch a constant condition never takes does not run.
            children = live_children(c)
            self.note_member_writes(children, owner)
            stack.extend(children)

    def note_member_writes(self, children, owner):
        """Member initialisers and designated initialisers among a node's
        children: the member named, then the value it is given."""
        for i, k in enumerate(children):
            if k.kind != K.MEMBER_REF:
                continue
            ref = k.referenced
            if ref is None or ref.kind not in (K.FIELD_DECL, K.VAR_DECL):
                continue
            value = children[i + 1] if i + 1 < len(children) else None
            if value is not None and (value.kind.is_expression() or value.kind == K.LAMBDA_EXPR) \
                    and not empty_function_value(value):
                self.add(self.writes, owner, ref.get_usr())

    def target_class(self, cls):
        return self.usr(specialized_template(cls)) or self.usr(cls)

    def lhs_target(self, node):
        """The field or variable the left side of an assignment names."""
        start = node.extent.start.offset
        lhs = None
        for child in node.get_children():
            if child.extent.start.offset != start:
                continue
            if child.kind == K.DECL_REF_EXPR and child.spelling.startswith('operator'):
                continue
            lhs = child
            break
        while lhs is not None and lhs.kind in WRAPPERS:
            kids = list(lhs.get_children())
            lhs = kids[0] if len(kids) == 1 else None
        if lhs is None or lhs.kind not in (K.MEMBER_REF_EXPR, K.DECL_REF_EXPR):
            return None
        ref = lhs.referenced
        if ref is None or ref.kind not in (K.FIELD_DECL, K.VAR_DECL):
            return None
        return ref.get_usr()

    def note_write(self, node, owner):
        """An assignment "Hook = value"; a value that leaves the hook empty is none."""
        kids = list(node.get_children())
        if len(kids) >= 2 and empty_function_value(kids[-1]):
            return
        self.add(self.writes, owner, self.lhs_target(node))

    def take(self):
        """What was gathered since the last call."""
        out = {'functions': self.functions, 'edges': self.edges, 'classes_named': self.classes_named,
               'hooks': self.hooks, 'writes': self.writes, 'errors': self.errors}
        self.functions, self.edges, self.classes_named, self.hooks, self.writes, self.errors = {}, {}, {}, {}, {}, []
        return out


def compile_args(entry):
    args = entry['arguments'] if 'arguments' in entry else shlex.split(entry['command'])
    out, skip = [], False
    for a in args[1:]:
        if skip:
            skip = False
            continue
        if a in ('-o', '-c', '-MF', '-MT', '-MQ'):
            skip = a != '-c'
            continue
        if a.startswith('-W') or a in ('-MD', '-MMD') or os.path.basename(a) == os.path.basename(entry['file']):
            continue
        out.append(a)
    return out + ['-w', '-Wno-unknown-warning-option']


# The standard library's and Qt's headers are read once per worker and per
# set of compile flags, into a precompiled preamble with their function
# bodies skipped (nothing in them calls the program); each batch is then read
# after that preamble. Each header keeps its include guard, so a file that
# includes one again gets nothing new.
STD_HEADERS = ('algorithm', 'array', 'atomic', 'cmath', 'cstdint', 'cstdio', 'cstdlib', 'cstring', 'deque',
               'filesystem', 'fstream', 'functional', 'iostream', 'limits', 'map', 'memory', 'mutex', 'numeric',
               'optional', 'set', 'sstream', 'string', 'string_view', 'thread', 'tuple', 'unordered_map',
               'unordered_set', 'utility', 'variant', 'vector')
QT_MODULES = (('-DQT_CORE_LIB', 'QtCore'), ('-DQT_GUI_LIB', 'QtGui'), ('-DQT_WIDGETS_LIB', 'QtWidgets'),
              ('-DQT_PRINTSUPPORT_LIB', 'QtPrintSupport'), ('-DQT_NETWORK_LIB', 'QtNetwork'))
PREAMBLE_OPTIONS = (ci.TranslationUnit.PARSE_PRECOMPILED_PREAMBLE | ci.TranslationUnit.PARSE_SKIP_FUNCTION_BODIES
                    | 0x100    # CXTranslationUnit_CreatePreambleOnFirstParse
                    | 0x800)   # CXTranslationUnit_LimitSkipFunctionBodiesToPreamble


def preamble(args):
    headers = list(STD_HEADERS) + [module for flag, module in QT_MODULES if flag in args]
    # The first declaration ends the preamble: what follows is read in full.
    return ''.join('#include <%s>\n' % h for h in headers) + 'static_assert(true);\n'


class Reader:
    """A worker's parser: one translation unit per set of compile flags,
    read again for each batch, so the preamble is built once."""

    def __init__(self, folder):
        self.index = ci.Index.create()
        # A preamble is kept only for a main file that exists on disk; the
        # text read is the one given with each parse.
        self.name = os.path.join(folder, 'batch-%d.cpp' % os.getpid())
        open(self.name, 'w').close()
        self.units = {}

    def parse(self, files, args):
        text = preamble(args) + ''.join('#include "%s"\n' % f for f in files)
        key = tuple(args)
        tu = self.units.get(key)
        if tu is None:
            tu = self.index.parse(self.name, args=args, unsaved_files=[(self.name, text)], options=PREAMBLE_OPTIONS)
            self.units[key] = tu
        else:
            tu.reparse(unsaved_files=[(self.name, text)])
        return tu


def errors_of(tu):
    return ['%s:%s: %s' % (d.location.file, d.location.line, d.spelling)
            for d in tu.diagnostics if d.severity >= ci.Diagnostic.Error]


def first_error_file(tu, files):
    """The index in `files` of the file of the first error (-1 when none of them)."""
    for d in tu.diagnostics:
        if d.severity >= ci.Diagnostic.Error and d.location.file is not None:
            path = os.path.realpath(d.location.file.name)
            return files.index(path) if path in files else -1
    return -1


_collector = None  # a worker's collector: the header declarations it has walked are not walked again
_reader = None  # a worker's parser, with its preambles


def work(job):
    """Reads a batch of files that share their compile flags. The files are
    read as one unit (the headers they share are then read once); when that
    unit does not compile (two files with helpers of one name, a macro of one
    file breaking the next), the batch is cut before the file of the first
    error, and each part read again."""
    global _collector, _reader
    src, folder, files, args = job
    if _collector is None or _collector.src != os.path.realpath(src) + os.sep:
        _collector = Collector(src)
    if _reader is None or os.path.dirname(_reader.name) != folder:
        _reader = Reader(folder)
    collector = _collector
    todo = [files]
    while todo:
        part = todo.pop()
        try:
            tu = _reader.parse(part, args)
            errors = errors_of(tu)
        except ci.TranslationUnitLoadError as e:
            tu, errors = None, ['%s: %s' % (part[0], e)]
        if errors and len(part) > 1:
            # Most often a file clashes with one before it.
            at = first_error_file(tu, part) if tu is not None else 0
            at = at if 0 < at < len(part) else len(part) // 2
            todo += [part[:at], part[at:]]
            continue
        collector.errors += errors
        if tu is not None and not errors:
            collector.walk_tu(tu)
    return collector.take()


def merge(results):
    total = {'functions': {}, 'edges': {}, 'classes_named': {}, 'hooks': {}, 'writes': {}, 'errors': []}
    for r in results:
        total['errors'].extend(r['errors'])
        for usr, f in r['functions'].items():
            have = total['functions'].get(usr)
            if have is None:
                total['functions'][usr] = f
                continue
            have['decls'].extend(f['decls'])
            for flag in ('virtual', 'skip', 'defined', 'ctor'):
                have[flag] = have[flag] or f[flag]
            have['class'] = have['class'] or f['class']
        for usr, h in r['hooks'].items():
            have = total['hooks'].setdefault(usr, h)
            have['initialised'] = have['initialised'] or h['initialised']
        for key in ('edges', 'classes_named', 'writes'):
            for owner, values in r[key].items():
                total[key].setdefault(owner, set()).update(values)
    return total


def reachable(graph):
    functions = graph['functions']
    methods_of = {}
    for usr, f in functions.items():
        if f['class'] and (f['virtual'] or f['ctor']):
            methods_of.setdefault(f['class'], set()).add(usr)
    roots = [usr for usr, f in functions.items() if f['qname'] == 'main'] + [ROOT]
    seen, classes = set(roots), set()
    todo = list(roots)
    while todo:
        usr = todo.pop()
        nxt = set(graph['edges'].get(usr, ()))
        for cls in graph['classes_named'].get(usr, ()):
            if cls not in classes:
                classes.add(cls)
                nxt.update(methods_of.get(cls, ()))
        for n in nxt:
            if n not in seen:
                seen.add(n)
                todo.append(n)
    return seen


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


UNITY_FILE = re.compile(r'^unity_\d+_cxx\.cxx$')
UNITY_INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def program_entries(compile_commands, src):
    """[(compile flags, [files under src], is a unity batch)]: the program's
    files, each on its own, and the batches of a unity build with the files
    of theirs that lie under src."""
    with open(compile_commands, encoding='utf-8') as f:
        entries = json.load(f)
    root = os.path.realpath(src) + os.sep
    out, seen = [], set()
    for e in entries:
        path = e['file'] if os.path.isabs(e['file']) else os.path.join(e['directory'], e['file'])
        path = os.path.realpath(path)
        if path.startswith(root):
            files, unity = [path], False
        elif UNITY_FILE.match(os.path.basename(path)):
            with open(path, encoding='utf-8') as f:
                included = UNITY_INCLUDE.findall(f.read())
            files = [os.path.realpath(p if os.path.isabs(p) else os.path.join(os.path.dirname(path), p))
                     for p in included]
            files, unity = [p for p in files if p.startswith(root)], True
        else:
            continue
        files = [p for p in files if p not in seen]
        seen.update(files)
        if files:
            out.append((tuple(compile_args(e)), files, unity))
    return share_generated_includes(out)


def share_generated_includes(entries):
    """Each Qt library has a folder of generated files of its own on its
    include path (CMake's <target>_autogen/include); their names do not
    clash, so every entry that has one gets them all, and the libraries
    that differ in nothing else share their flags (and one preamble)."""
    def split(args):
        rest, dirs = [], []
        for a in args:
            if a.startswith('-I') and a.rstrip('/').endswith('_autogen/include'):
                dirs.append(a)
            else:
                rest.append(a)
        return rest, dirs
    every = sorted({d for args, _, _ in entries for d in split(args)[1]})
    out = []
    for args, files, unity in entries:
        rest, dirs = split(args)
        out.append((tuple(rest + every) if dirs else args, files, unity))
    return out


def build_graph(compile_commands, src, jobs, batch):
    global _collector, _reader
    _collector = _reader = None  # nothing walked yet (workers start as copies of this process)
    entries = program_entries(compile_commands, src)
    groups, batches = {}, []
    for args, files, unity in entries:
        if unity:
            batches.append((files, list(args)))
        else:
            groups.setdefault(args, []).extend(files)
    for args, files in groups.items():
        files.sort()
        for i in range(0, len(files), batch):
            batches.append((files[i:i + batch], list(args)))
    # The main files and the preambles (clang writes them to TMPDIR) live in
    # a private folder, removed at the end whatever a worker left there.
    saved = os.environ.get('TMPDIR')
    with tempfile.TemporaryDirectory(prefix='wiring-') as folder:
        os.environ['TMPDIR'] = folder
        try:
            # The batches of one set of flags go to one worker in a row, so
            # it builds that set's preamble once.
            tasks = [(src, folder, files, args) for files, args in sorted(batches, key=lambda b: b[1])]
            jobs = max(1, min(jobs, len(tasks)))
            if jobs == 1:
                results = [work(t) for t in tasks]
            else:
                pool = multiprocessing.Pool(jobs)
                try:
                    results = pool.map(work, tasks, chunksize=max(1, len(tasks) // (jobs * 4)))
                finally:
                    pool.close()
                    pool.join()
        finally:
            if saved is None:
                os.environ.pop('TMPDIR', None)
            else:
                os.environ['TMPDIR'] = saved
    return merge(results), sum(len(files) for _, files, _ in entries)


def check(compile_commands, src, core_folders, window_files, window_patterns, exceptions, jobs, batch=32):
    table, faults = read_exceptions(exceptions)
    graph, count = build_graph(compile_commands, src, jobs, batch)
    if count == 0:
        return ['no file under %s in %s' % (src, compile_commands)], []
    for e in graph['errors'][:20]:
        faults.append('cannot read the program: %s' % e)
    if graph['errors']:
        return faults, []
    reached = reachable(graph)
    if not any(f['qname'] == 'main' for f in graph['functions'].values()):
        faults.append('no main() under %s' % src)
    used = set()

    written = set()
    for owner, hooks in graph['writes'].items():
        if owner in reached:
            written.update(hooks)
    for usr, h in sorted(graph['hooks'].items(), key=lambda kv: (kv[1]['file'], kv[1]['line'])):
        if h['initialised'] or usr in written:
            continue
        keys = [k for k in (('hook', h['qname']), ('hook', h['name'])) if k in table]
        if keys:
            used.update(keys)
            continue
        elsewhere = sorted({graph['functions'][o]['qname'] for o, hs in graph['writes'].items()
                            if usr in hs and o in graph['functions']})
        how = (' (only %s assigns it)' % ', '.join(elsewhere[:3])) if elsewhere else ''
        faults.append('%s:%d: hook "%s" is not assigned on a path from main()%s'
                      % (h['file'], h['line'], h['qname'], how))

    folders = [f.rstrip('/') + '/' for f in core_folders] if core_folders else ['']
    for usr, f in sorted(graph['functions'].items(), key=lambda kv: sorted(kv[1]['decls'])[:1]):
        if f['skip'] or usr in reached or not f['defined']:
            continue
        headers = sorted({d for d in f['decls'] if d[0].endswith(('.h', '.hpp'))})
        if not headers:
            continue
        rel, line = headers[0]
        if is_window(rel, window_files, window_patterns) or not any(rel.startswith(p) for p in folders):
            continue
        if f['ctor']:
            continue
        key = ('uncalled', '%s:%s' % (rel, f['name']))
        if key in table:
            used.add(key)
            continue
        faults.append('%s:%d: "%s" is not called on a path from main()' % (rel, line, f['qname']))

    notes = ['exception "%s %s" matches no fault any more' % key for key in sorted(set(table) - used)]
    return faults, notes


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--compile-commands', required=True, help="the build's compile_commands.json")
    ap.add_argument('--src', required=True, help='source root; its files in the compile commands are the program')
    ap.add_argument('--core-folders', nargs='*', default=[], help='folders under --src to check (all when none)')
    ap.add_argument('--window-files', nargs='*', default=[])
    ap.add_argument('--window-patterns', nargs='*', default=['frm*', 'uc*'])
    ap.add_argument('--exceptions', help='file of exceptions, each with its reason')
    ap.add_argument('--jobs', type=int, default=os.cpu_count() or 2)
    ap.add_argument('--batch', type=int, default=32, help='files read as one unit')
    args = ap.parse_args(argv)
    faults, notes = check(args.compile_commands, args.src, args.core_folders, set(args.window_files),
                          args.window_patterns, args.exceptions, args.jobs, max(1, args.batch))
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
