#!/usr/bin/env python3
"""Writes random scripts for comparing the two interpreters: the same seed and index
always give the same script. Each script prints enough (values with their VarType,
@error, traces of calls and loop passes) that a difference in evaluation order, in a
value's type or in where an error stops shows in its output.

What a script may hold: expressions of every operator, literal kind and mixed types
(well-formed, and now and then a malformed one), And/Or with calls whose side effects
show whether they ran, nested If/Select/For/While/Do blocks left with ExitLoop N and
ContinueLoop N, functions with ByRef parameters (bound to variables and to array
elements, with the array resized or replaced during the call) and defaults, Eval,
Assign and IsDeclared, Local/Global/Dim/Const inside and outside functions,
recursion up to and past the nesting limit, Exit, and a last line that stops the
script with an error of one statement kind or another.

    script_generator.py --seed 7 --count 20 --out DIR    writes DIR/gen_7_0.zrk ...
"""
import argparse
import random
from pathlib import Path

# Literal texts of every kind the lexer knows, with the odd ones among them.
NUMBER_LITERALS = ["0", "1", "2", "3", "7", "10", "-1", "2147483647", "2147483648", "-2147483648",
                   "4294967296", "9223372036854775807", "0x10", "0x7FFFFFFF", "0x80000000", "0xff",
                   "1.5", ".5", "5.", "1e3", "2.5e-3", "0.1", "1e20", "3.0", "."]
STRING_LITERALS = ["'abc'", '"ABC"', "''", "'0'", "' '", "'10'", "'9'", "'0x1A'", "'0x1G'", "'  12abc'",
                   "'1e3'", "'-3.5'", "'x''y'", '"say ""hi"""', "'\"'", "'12'", "'1.0'", "'abc1'"]
QUOTE = "'"
MACROS = ["@error", "@extended", "@LF", "@TAB", "@CRLF", "@NumParams", "@CR"]
BINARY = ["+", "-", "*", "/", "^", "&", "=", "==", "<>", "<", ">", "<=", ">=", "And", "Or"]
PURE_BUILTINS = [
    ("StringLen", 1), ("StringUpper", 1), ("Abs", 1), ("Int", 1), ("Number", 1), ("String", 1),
    ("IsNumber", 1), ("IsString", 1), ("IsFloat", 1), ("IsInt", 1), ("VarType", 1), ("Round", 2),
    ("Mod", 2), ("BitAND", 2), ("BitOR", 3), ("StringLeft", 2), ("StringMid", 3), ("StringInStr", 2),
    ("StringReplace", 3), ("Hex", 2), ("StringTrimLeft", 2), ("IsArray", 1), ("BitShift", 2),
]

# The last line of a script: one statement kind each, most of them stopping the script.
# $a is an array of 6 elements, $m one of 3 x 4, $c a constant, $s a string; {f} is a
# function of one parameter, {r} one of one ByRef parameter.
ERROR_LINES = [
    "$a[6] = 1", "$a[-1] = 1", "$a[1][1] = 1", "$nodim[0] = 1", "$c = 2", "$s 5", "$s = 1 2",
    "$s[0] = 1", "$s = $s[0]", "$s = $a[1", "$s = $a[]", "$s = $m[1]", "$s = $m[3][0]", "$s = (1",
    "$s = 1)", "$s = 1 +", "$s = - ", "$s = * 2", "$s = (1 + 2))", "$s = @nosuchmacro",
    "$s = $undeclared + 1", "ConsoleWrite($undeclared)", "If $undeclared Then $s = 1",
    "If 1 + Then $s = 1", "While $undeclared\nWEnd", "For 1 = 1 To 2\nNext",
    "For $i = 1 To $undeclared\nNext", "For $i 1 To 2\nNext", "For $i = 1 2\nNext", "For $i = 1 To 2 Step\nNext",
    "ExitLoop", "ContinueLoop 2", "ExitLoop 3", "ReDim $s[2]", "Select\nCase $undeclared\nEndSelect",
    "Select\nCase 1 2\nEndSelect", "If 1 Then\nElseIf $undeclared Then\nEndIf", "If 0 Then\nElseIf 1 + Then\nEndIf",
    "Do\nUntil $undeclared", "Do\nUntil 1 2", "While 1 2\nWEnd", "If 1 Then\nEndIf 5",
    "ReDim $undeclared[2]", "Dim $new[0]", "Dim $new[4096][4096]", "Dim $new[2] = 1", "Global 5",
    "Local $c", "Const $c = 3", "Const $k", "Const $k = 1, 2", "Dim $new[65]", "Return 1 2",
    "Exit 1 2", "{f}(1, 2)", "{f}()", "{f}(1, $undeclared, 3)", "Def(1, $undeclared, 3, 4)",
    "Def(1, 2, 3, $undeclared)", "Def()", "{r}(5)", "{r}($t + 1)", "{r}($c)", "{r}($undeclared)",
    "{r}($a[9])", "{f}(1) 2", "StringLen('a') 2", "StringLen(", "Opt('NoSuchOption', 1)",
    "$s = Eval('undeclared') & @error", "Exit", "Exit 3", "Exit '7'", "Exit 2.9", "Exit -1",
    "Then", "Step 1", "$s = StringLen('a', 2)", "$s = 1 2 3", "$s = Not", "$s = 0 And $undeclared",
    "$s = 1 Or @nosuchmacro", "$s = 1 And (2", "$s = 0 Or $a[99]", "Dim $ok = $ok & 'x'",
    "$a[{f}(9)] = 1", "$a[1] = $a[{f}(9)]", "NoSuchFunction(1)", "$s = nosuch()",
]


class Scope:
    """What the code being written may name: variables and their kinds."""

    def __init__(self, scalars, arrays, in_function, params=()):
        self.scalars = list(scalars)
        self.counters = []  # loop counters: read, never written, so every loop ends
        self.arrays = dict(arrays)  # name -> dimension sizes
        self.in_function = in_function
        self.params = list(params)


class ScriptWriter:
    def __init__(self, rng: random.Random):
        self.rng = rng
        self.lines = []
        self.indent = 0
        self.label = 0
        self.fresh = 0
        self.loop_depth = 0
        self.block_depth = 0
        self.functions = []  # (name, params: [(byref, default)], kind)
        self.writing = None  # the function whose body is being written

    # --- output -----------------------------------------------------------------
    def emit(self, text):
        self.lines.append("\t" * self.indent + text)

    def next_label(self):
        self.label += 1
        return self.label

    def new_name(self, stem):
        self.fresh += 1
        return f"{stem}{self.fresh}"

    def show(self, expr):
        """Prints a value with its type, each print with its own label."""
        self.emit(f"$t = {expr}")
        self.emit(f"ConsoleWrite('#{self.next_label()} ' & VarType($t) & ':' & $t & @LF)")

    # --- expressions --------------------------------------------------------------
    def literal(self):
        r = self.rng.random()
        if r < 0.45:
            return self.rng.choice(NUMBER_LITERALS)
        if r < 0.85:
            return self.rng.choice(STRING_LITERALS)
        return self.rng.choice(MACROS)

    def operand(self, scope, depth):
        rng = self.rng
        r = rng.random()
        if r < 0.3:
            return self.literal()
        if r < 0.5 and scope.scalars:
            return "$" + rng.choice(scope.scalars + scope.counters)
        if r < 0.62 and scope.arrays:
            name = rng.choice(sorted(scope.arrays))
            return "$" + name + "".join(f"[{rng.randrange(size)}]" for size in scope.arrays[name])
        if r < 0.72 and depth > 0:
            name, arity = rng.choice(PURE_BUILTINS)
            return f"{name}(" + ", ".join(self.expression(scope, depth - 1) for _ in range(arity)) + ")"
        if r < 0.85 and depth > 0:
            return self.traced_call(scope, depth - 1)
        if r < 0.9 and scope.arrays:
            return f"UBound(${rng.choice(sorted(scope.arrays))}, {rng.randrange(3)})"
        if r < 0.95:
            return f"Eval('{rng.choice(scope.scalars + scope.counters or ['g0'])}')"
        return self.literal()

    def traced_call(self, scope, depth):
        """A call whose trace shows whether and when it ran."""
        rng = self.rng
        r = rng.random()
        if r < 0.5:
            return f"Tr({self.expression(scope, depth)})"
        if r < 0.7:
            return "Tick()"
        if r < 0.85:
            args = [self.expression(scope, depth) for _ in range(rng.randint(1, 3))]
            return "Def(" + ", ".join(args) + ")"
        return f"Err({rng.randint(0, 3)}, {self.expression(scope, depth)})"

    def expression(self, scope, depth=3):
        rng = self.rng
        if depth <= 0 or rng.random() < 0.3:
            return self.operand(scope, depth)
        r = rng.random()
        if r < 0.12:
            return "(" + self.expression(scope, depth - 1) + ")"
        if r < 0.22:
            return rng.choice(["-", "+", "Not "]) + self.operand(scope, depth - 1)
        op = rng.choice(BINARY)
        return f"{self.expression(scope, depth - 1)} {op} {self.expression(scope, depth - 1)}"

    def malformed(self, scope):
        """A well-formed expression with one fault put in by hand."""
        rng = self.rng
        words = self.expression(scope, 2).split(" ")
        fault = rng.randrange(5)
        if fault == 0 and len(words) > 1:
            del words[rng.randrange(len(words))]
        elif fault == 1:
            words.insert(rng.randrange(len(words) + 1), rng.choice(BINARY))
        elif fault == 2:
            words.insert(rng.randrange(len(words) + 1), rng.choice(["(", ")", "(("]))
        elif fault == 3:
            words.insert(rng.randrange(len(words) + 1), self.literal())
        else:
            words.append(rng.choice(["[0]", ",", "Then", "To 3"]))
        return " ".join(words)

    def short_circuit(self, scope):
        """And/Or chains over traced calls, with errors in operands that must be skipped."""
        rng = self.rng
        parts = []
        for _ in range(rng.randint(2, 4)):
            r = rng.random()
            if r < 0.5:
                parts.append(f"Tr({rng.choice(['0', '1', QUOTE * 2, QUOTE + 'x' + QUOTE, '0.0', '2'])})")
            elif r < 0.65:
                parts.append("Tick()")
            elif r < 0.8:
                parts.append("(" + self.expression(scope, 1) + ")")
            else:
                parts.append(rng.choice(["Not Tr(0)", "Tr(1) = 1", "-Tr(0)", "(Tr(1) Or Tr(2))"]))
        text = parts[0]
        for part in parts[1:]:
            text += f" {rng.choice(['And', 'Or'])} {part}"
        return text

    # --- statements ---------------------------------------------------------------
    def block(self, scope, count):
        """Statements inside a block: what they declare may never run, so the names
        are forgotten after it."""
        kept = (list(scope.scalars), dict(scope.arrays), list(scope.counters))
        self.indent += 1
        self.block_depth += 1
        for _ in range(count):
            self.statement(scope)
        self.block_depth -= 1
        self.indent -= 1
        scope.scalars, scope.arrays, scope.counters = kept

    def statement(self, scope):
        rng = self.rng
        deep = self.block_depth >= 3
        kinds = ["show", "show", "assign", "element", "short", "builtins", "eval", "call", "byref",
                 "declare", "single_if"]
        if not deep:
            kinds += ["if", "for", "while", "do", "select", "nested_loops"]
        if self.loop_depth:
            kinds += ["leave", "leave"]
        if not scope.in_function:
            kinds += ["resized_target"]
        kind = rng.choice(kinds)
        getattr(self, "st_" + kind)(scope)

    def st_show(self, scope):
        self.show(self.expression(scope, rng_depth(self.rng)))

    def st_assign(self, scope):
        if scope.scalars:
            name = self.rng.choice(scope.scalars)
            self.emit(f"${name} = {self.expression(scope, 2)}")
            self.emit(f"ConsoleWrite('#{self.next_label()} {name}=' & VarType(${name}) & ':' & ${name} & @LF)")

    def st_element(self, scope):
        if not scope.arrays:
            return self.st_assign(scope)
        name = self.rng.choice(sorted(scope.arrays))
        index = "".join(f"[{self.rng.randrange(size)}]" for size in scope.arrays[name])
        self.emit(f"${name}{index} = {self.expression(scope, 2)}")
        self.emit(f"ConsoleWrite('#{self.next_label()} ' & ${name}{index} & @LF)")

    def st_short(self, scope):
        self.emit(f"ConsoleWrite('#{self.next_label()} ' & ({self.short_circuit(scope)}) & ' ' & $ticks & @LF)")

    def st_builtins(self, scope):
        rng = self.rng
        r = rng.random()
        if r < 0.4:
            text = rng.choice(["'a,b,,c'", "'1;2;3'", "''", "',x,'"])
            delimiters = rng.choice(['","', '";"', '",;"'])
            self.emit(f"$parts = StringSplit({text}, {delimiters})")
            self.emit(f"ConsoleWrite('#{self.next_label()} ' & UBound($parts) & ' ' & $parts[0] & ' ' & @error & @LF)")
        elif r < 0.7:
            self.emit(f"$t = SetError({rng.randint(0, 5)})")
            self.emit(f"ConsoleWrite('#{self.next_label()} ' & @error & ' ' & $t & ' ' & @error & @LF)")
        else:
            self.show(f"StringFormat('%s|%d|%.3f', {self.expression(scope, 1)}, {self.expression(scope, 1)}, "
                      f"{self.expression(scope, 1)})")

    def st_eval(self, scope):
        rng = self.rng
        pool = scope.scalars + sorted(scope.arrays) + ["undeclared", "g0", "T", "ticks"]
        name = rng.choice(pool + scope.counters)
        r = rng.random()
        if r < 0.3:
            self.emit(f"ConsoleWrite('#{self.next_label()} ' & IsDeclared('{name}') & ' ' & "
                      f"IsDeclared('{name.upper()}') & @LF)")
        elif r < 0.55:
            self.emit(f"$t = Eval('{name}')")
            self.emit(f"ConsoleWrite('#{self.next_label()} ' & @error & ' ' & VarType($t) & ':' & $t & @LF)")
        elif r < 0.85:
            target = rng.choice(pool + [self.new_name("dyn")])
            flags = rng.choice(["", ", 0", ", 1", ", 2", ", 3", ", 4", ", 5", ", 6"])
            self.emit(f"$t = Assign('{target}', {self.expression(scope, 1)}{flags})")
            self.emit(f"ConsoleWrite('#{self.next_label()} ' & $t & ' ' & IsDeclared('{target}') & ' ' & "
                      f"Eval('{target}') & ' ' & @error & @LF)")
        else:
            # A name only Assign makes, read back by its name in the text.
            target = self.new_name("made")
            self.emit(f"Assign('{target}', {self.expression(scope, 1)})")
            self.emit(f"ConsoleWrite('#{self.next_label()} ' & ${target} & @LF)")
            self.emit(f"${target} = ${target} & '+'")
            self.emit(f"ConsoleWrite('#{self.next_label()} ' & Eval('{target}') & @LF)")

    def st_call(self, scope):
        rng = self.rng
        r = rng.random()
        if r < 0.4:
            args = [self.expression(scope, 1) for _ in range(rng.randint(1, 3))]
            self.emit("Def(" + ", ".join(args) + ")")
            self.emit(f"ConsoleWrite('#{self.next_label()} ' & @error & ' ' & @extended & @LF)")
        elif r < 0.6:
            self.emit(f"Err({rng.randint(0, 3)}, 1)")
            self.emit(f"ConsoleWrite('#{self.next_label()} ' & @error & @LF)")
        elif r < 0.8 and self.callable():
            name, params, _ = rng.choice(self.callable())
            self.call_user(scope, name, params, statement=True)
        else:
            # Call passes no arguments: a function with parameters stops the script.
            called = "Def" if rng.random() < 0.05 else rng.choice(["Tick", "Nope", "tick"])
            # Leak's ExitLoop 2 has one loop of its own: the caller's loops are not its
            # to leave, however it was started, so the script stops there.
            if self.loop_depth and rng.random() < 0.15:
                called = "Leak"
            self.show(f"Call('{called}') & ' ' & @error")

    def callable(self):
        """The functions the code being written may call: inside a function only those
        planned before it, so that the random functions never recurse."""
        if self.writing is None:
            return self.functions
        return self.functions[:self.functions.index(self.writing)]

    def call_user(self, scope, name, params, statement):
        rng = self.rng
        minimum = sum(1 for byref, default in params if default is None)
        count = rng.randint(minimum, len(params))
        args = []
        byref_targets = []
        for byref, _ in params[:count]:
            if byref:
                target = self.byref_target(scope)
                byref_targets.append(target)
                args.append(target)
            else:
                args.append(self.expression(scope, 1))
        call = f"{name}(" + ", ".join(args) + ")"
        if statement:
            self.emit(call)
        else:
            self.emit(f"$t = {call}")
        shown = " & ' ' & ".join(byref_targets + (["$t"] if not statement else []) + ["@error"])
        self.emit(f"ConsoleWrite('#{self.next_label()} ' & {shown} & @LF)")

    def byref_target(self, scope):
        rng = self.rng
        if scope.arrays and rng.random() < 0.5:
            name = rng.choice(sorted(scope.arrays))
            return "$" + name + "".join(f"[{rng.randrange(size)}]" for size in scope.arrays[name])
        return "$" + rng.choice(scope.scalars or ["g0"])

    def st_byref(self, scope):
        """A ByRef parameter bound to an element of an array that the call resizes,
        replaces or deletes while the parameter is in use."""
        rng = self.rng
        index = rng.randrange(6)
        self.emit("Global $ra[6]")
        self.emit(f"$ra[{index}] = 'r{index}'")
        # Written into the body of Mid: a function per change would bloat the script,
        # so the change is chosen by a global the body reads.
        if rng.random() < 0.15:
            how = rng.randrange(len(MID_CHANGES))
        else:
            how = rng.choice(MID_KEEPS_ELEMENT)
        self.emit(f"$how = {how}")
        if rng.random() < 0.1:
            # The whole array beside one of its elements.
            self.emit(f"Swap($ra, $ra[{index}])")
        else:
            self.emit(f"Mid($ra[{index}], {self.expression(scope, 1)})")
        self.emit(f"ConsoleWrite('#{self.next_label()} ' & UBound($ra) & ' ' & IsArray($ra) & @LF)")
        if rng.random() < 0.2:
            self.emit(f"ConsoleWrite('#{self.next_label()} ' & $ra[{index}] & @LF)")

    def st_resized_target(self, scope):
        """An element assigned from a call that resizes its array: the element is looked
        for before the right-hand side and found again after it."""
        rng = self.rng
        index = rng.randrange(6)
        self.emit("Global $ra[6]")
        self.emit(f"$ra[{index}] = Resize({rng.choice([2, 6, 10])})")
        self.emit(f"ConsoleWrite('#{self.next_label()} ' & UBound($ra) & ' ' & $ra[{index}] & @LF)")

    def st_declare(self, scope):
        rng = self.rng
        keyword = rng.choice(["Dim", "Local", "Global"] if scope.in_function else ["Dim", "Local", "Global", ""])
        r = rng.random()
        if r < 0.3:
            name = self.new_name("v")
            self.emit(f"{keyword + ' ' if keyword else ''}${name} = {self.expression(scope, 2)}")
            scope.scalars.append(name)
            self.emit(f"ConsoleWrite('#{self.next_label()} ' & ${name} & ' ' & IsDeclared('{name}') & @LF)")
        elif r < 0.5 and (scope.in_function or self.block_depth == 0):
            # A constant made twice (a loop, a second call) is an error of its own.
            name = self.new_name("k")
            if scope.in_function:
                keyword = "Local"
            const = ("Const" if not keyword else keyword + " Const")
            self.emit(f"{const} ${name} = {self.expression(scope, 1)}")
            self.emit(f"ConsoleWrite('#{self.next_label()} ' & ${name} & ' ' & IsDeclared('{name}') & @LF)")
            self.emit(f"$t = Assign('{name}', 5)")
            self.emit(f"ConsoleWrite('#{self.next_label()} ' & $t & ' ' & ${name} & @LF)")
        elif r < 0.7:
            name = self.new_name("arr")
            sizes = [rng.randint(1, 4) for _ in range(rng.randint(1, 3))]
            self.emit(f"{keyword or 'Dim'} ${name}" + "".join(f"[{s}]" for s in sizes))
            scope.arrays[name] = sizes
            self.emit(f"${name}" + "".join(f"[{s - 1}]" for s in sizes) + f" = {self.expression(scope, 1)}")
            self.emit(f"ConsoleWrite('#{self.next_label()} ' & UBound(${name}, 0) & UBound(${name}, "
                      f"{len(sizes)}) & ${name}" + "".join(f"[{s - 1}]" for s in sizes) + " & @LF)")
        elif r < 0.85:
            # Resizing keeps what fits; a different number of dimensions loses all.
            name = "a"
            new = rng.choice([[3], [8], [6], [2, 2]])
            self.emit(f"$a[0] = 'keep'")
            self.emit(f"ReDim $a" + "".join(f"[{s}]" for s in new))
            self.emit(f"ConsoleWrite('#{self.next_label()} ' & UBound($a) & ' ' & $a" +
                      "".join("[0]" for _ in new) + " & @LF)")
            self.emit("ReDim $a[6]")
            del name
        else:
            # A first assignment reads its own variable as the empty string.
            name = self.new_name("self")
            self.emit(f"${name} = ${name} & 'x' & IsDeclared('{name}')")
            self.emit(f"ConsoleWrite('#{self.next_label()} ' & ${name} & @LF)")

    def st_single_if(self, scope):
        rng = self.rng
        cond = self.expression(scope, 2)
        r = rng.random()
        if r < 0.3 and self.loop_depth:
            tail = rng.choice(["ExitLoop", "ContinueLoop", f"ExitLoop {rng.randint(1, self.loop_depth)}",
                               f"ContinueLoop {rng.randint(1, self.loop_depth)}"])
        elif r < 0.45 and scope.in_function:
            tail = f"Return {self.expression(scope, 1)}"
        elif r < 0.6:
            tail = f"Dim $t = {self.expression(scope, 1)}"
        else:
            tail = f"ConsoleWrite('#{self.next_label()} then' & @LF)"
        self.emit(f"If {cond} Then {tail}")

    def st_if(self, scope):
        rng = self.rng
        self.emit(f"If {self.expression(scope, 2)} Then")
        self.emit(f"\tConsoleWrite('#{self.next_label()} if' & @LF)")
        self.block(scope, rng.randint(0, 2))
        for _ in range(rng.randint(0, 2)):
            self.emit(f"ElseIf {self.expression(scope, 2)} Then")
            self.emit(f"\tConsoleWrite('#{self.next_label()} elseif' & @LF)")
            self.block(scope, rng.randint(0, 2))
        if rng.random() < 0.5:
            self.emit("Else")
            self.emit(f"\tConsoleWrite('#{self.next_label()} else' & @LF)")
            self.block(scope, rng.randint(0, 2))
        self.emit("EndIf")

    def st_select(self, scope):
        rng = self.rng
        self.emit("Select")
        for _ in range(rng.randint(1, 3)):
            self.emit(f"Case {self.expression(scope, 2)}")
            self.emit(f"\tConsoleWrite('#{self.next_label()} case' & @LF)")
            self.block(scope, rng.randint(0, 2))
        if rng.random() < 0.5:
            self.emit("Case Else")
            self.emit(f"\tConsoleWrite('#{self.next_label()} case else' & @LF)")
            self.block(scope, rng.randint(0, 1))
        self.emit("EndSelect")

    def loop_body(self, scope, counter):
        self.loop_depth += 1
        self.indent += 1
        self.emit(f"ConsoleWrite('#{self.next_label()} pass ' & ${counter} & @LF)")
        self.indent -= 1
        self.block(scope, self.rng.randint(1, 3))
        self.loop_depth -= 1

    def st_for(self, scope):
        rng = self.rng
        counter = self.new_name("i")
        start, end, step = rng.choice([(1, 3, None), (3, 1, -1), (0, 2, 0.5), (1, 0, None), (5, 1, -2),
                                       ("'1'", 3, None), (1.5, 3, None), (1, "'3'", None), (0, 2, 1),
                                       (2147483646, 2147483648, None), (-2147483647, -2147483649, -1),
                                       (1, 3, "'1'"), (3, 1, -0.5), (1, 2, "1.0"),
                                       ("StringLen($g1)", "StringLen($g1) + 1", None),
                                       # The start is assigned before the limit and the step are read.
                                       (1, "{c} + 2", None), (2, 7, "{c}"), ("Tr(1)", "Tr(3)", "Tr(1)"),
                                       ("Tick()", "$ticks + 2", None)])
        start, end, step = (str(part).replace("{c}", "$" + counter) if part is not None else None
                            for part in (start, end, step))
        step_text = f" Step {step}" if step is not None else ""
        self.emit(f"For ${counter} = {start} To {end}{step_text}")
        scope.counters.append(counter)
        self.loop_body(scope, counter)
        self.emit("Next")
        self.emit(f"ConsoleWrite('#{self.next_label()} after ' & VarType(${counter}) & ':' & ${counter} & @LF)")

    def st_while(self, scope):
        counter = self.new_name("w")
        self.emit(f"${counter} = 0")
        self.emit(f"While ${counter} < {self.rng.randint(0, 3)}")
        self.emit(f"\t${counter} = ${counter} + 1")
        scope.counters.append(counter)
        self.loop_body(scope, counter)
        self.emit("WEnd")

    def st_do(self, scope):
        counter = self.new_name("d")
        self.emit(f"${counter} = 0")
        self.emit("Do")
        self.emit(f"\t${counter} = ${counter} + 1")
        scope.counters.append(counter)
        self.loop_body(scope, counter)
        self.emit(f"Until ${counter} >= {self.rng.randint(1, 3)}")

    def st_nested_loops(self, scope):
        """Three loops of mixed kinds inside each other, left from the innermost."""
        rng = self.rng
        kinds = [rng.choice(["for", "while", "do"]) for _ in range(3)]
        closers = []
        for depth, kind in enumerate(kinds):
            counter = self.new_name("n")
            scope.counters.append(counter)
            if kind == "for":
                self.emit(f"For ${counter} = 1 To {rng.randint(1, 3)}")
                closers.append("Next")
            elif kind == "while":
                self.emit(f"${counter} = 0")
                self.emit(f"While ${counter} < {rng.randint(1, 3)}")
                self.emit(f"\t${counter} = ${counter} + 1")
                closers.append("WEnd")
            else:
                self.emit(f"${counter} = 0")
                self.emit("Do")
                self.emit(f"\t${counter} = ${counter} + 1")
                closers.append(f"Until ${counter} >= {rng.randint(1, 3)}")
            self.indent += 1
            self.loop_depth += 1
            self.emit(f"ConsoleWrite('#{self.next_label()} loop{depth} ' & ${counter} & @LF)")
        levels = 4 if rng.random() < 0.1 else rng.randint(0, 3)
        leave = rng.choice(["ExitLoop", "ContinueLoop"])
        self.emit(f"If Tick() > {rng.randint(1, 6)} Then {leave} {levels}")
        if rng.random() < 0.5:
            self.emit(f"Select")
            self.emit(f"Case Mod($ticks, 2) = 0")
            self.emit(f"\t{rng.choice(['ExitLoop', 'ContinueLoop'])} {rng.randint(1, 3)}")
            self.emit(f"Case Else")
            self.emit(f"\tConsoleWrite('#{self.next_label()} odd' & @LF)")
            self.emit(f"EndSelect")
        self.block(scope, rng.randint(0, 1))
        for closer in reversed(closers):
            self.loop_depth -= 1
            self.indent -= 1
            self.emit(closer)
        self.emit(f"ConsoleWrite('#{self.next_label()} out ' & $ticks & @LF)")

    def st_leave(self, scope):
        rng = self.rng
        word = rng.choice(["ExitLoop", "ContinueLoop"])
        levels = rng.choice(["", " 1", f" {rng.randint(1, self.loop_depth)}", " 0", f" {self.loop_depth}"])
        self.emit(f"If Tick() > {rng.randint(2, 8)} Then {word}{levels}")

    # --- the whole script ----------------------------------------------------------
    def write(self, index):
        rng = self.rng
        self.emit(f"; generated script {index}")
        if rng.random() < 0.2:
            self.emit("Func OnZarnikStart()")
            self.emit("\tConsoleWrite('start ' & @NumParams & @LF)")
            self.emit("EndFunc")
        self.emit("Func OnZarnikExit()")
        self.emit("\tConsoleWrite('exit ' & @ExitCode & ' ' & @ExitMethod & ' ' & $ticks & @LF)")
        if rng.random() < 0.1:
            self.emit("\t" + rng.choice(["Exit 9", "$t = $undeclared", "ConsoleWrite(@ExitCode + 1)"]))
        self.emit("EndFunc")
        if rng.random() < 0.15:
            self.emit("Opt('ExpandVarStrings', 1)")
            self.emit("$g0 = 5")
            self.emit("ConsoleWrite('value $g0$ at @TAB@ and $$ and @@ $undeclared$' & @LF)")
            self.emit("Opt('ExpandVarStrings', 0)")
        self.emit("Global $ticks = 0, $t = 0, $g0 = 1, $g1 = 'text', $g2 = 2.5, $how = 0, $parts = 0")
        self.emit("Global $a[6], $m[3][4], $ra[6], $s = 'str'")
        self.emit("Global Const $c = 'const'")
        self.emit("$a[1] = 'one'")
        self.emit("$m[2][3] = 23")
        scope = Scope(["g0", "g1", "g2", "s", "t"], {"a": [6], "m": [3, 4]}, False)
        self.functions = [("Def", [(False, None), (False, "5"), (False, "-1")], "def"),
                          ("Swap", [(True, None), (True, None)], "swap")]
        for _ in range(rng.randint(2, 3)):
            self.functions.append(self.plan_function())
        if rng.random() < 0.05:
            self.emit("Opt('MustDeclareVars', 1)")
        for _ in range(rng.randint(6, 14)):
            self.statement(scope)
            if rng.random() < 0.15:
                name, params, _ = rng.choice(self.callable())
                self.call_user(scope, name, params, statement=False)
        self.ending(scope)
        self.write_functions()
        return "\n".join(self.lines) + "\n"

    def ending(self, scope):
        rng = self.rng
        r = rng.random()
        if r < 0.45:
            line = rng.choice(ERROR_LINES).format(f="Tr", r="Bump")
            if rng.random() < 0.3:
                # The same line inside a function call and two loops.
                self.emit("Deep(2)")
                self.pending_deep = line
            else:
                for part in line.split("\n"):
                    self.emit(part)
        elif r < 0.55:
            self.emit(f"$t = {self.malformed(scope)}")
        elif r < 0.7:
            limit = rng.choice([10, 382, 383, 384, 385, 1000])
            self.emit(f"$depth = 0")
            self.emit(f"ConsoleWrite('#{self.next_label()} ' & Rec(1, {limit}) & ' ' & $depth & @LF)")
        elif r < 0.78:
            self.emit(rng.choice(["Exit", "Exit 4", "Exit $g0", "Exit 'x'", "Exit -2147483649"]))
            self.emit("ConsoleWrite('not reached' & @LF)")
        self.emit("ConsoleWrite('#end ' & $ticks & @LF)")

    def plan_function(self):
        rng = self.rng
        name = self.new_name("F")
        params = []
        defaults = False
        for _ in range(rng.randint(0, 4)):
            if not defaults and rng.random() < 0.35:
                params.append((True, None))
            elif defaults or rng.random() < 0.3:
                defaults = True
                params.append((False, rng.choice(["5", "-1", "+2", "'d'", "1.5", "@LF", "0x10", "-2.5"])))
            else:
                params.append((False, None))
        return (name, params, "random")

    def write_functions(self):
        rng = self.rng
        self.emit("Func Tr($v)")
        self.emit("\tConsoleWrite('<' & $v & '>')")
        self.emit("\tReturn $v")
        self.emit("EndFunc")
        self.emit("Func Tick()")
        self.emit("\t$ticks = $ticks + 1")
        self.emit("\tReturn $ticks")
        self.emit("EndFunc")
        self.emit("Func Def($x, $y = 5, $z = -1)")
        self.emit("\tConsoleWrite('[' & @NumParams & ':' & $x & ',' & $y & ',' & $z & ']')")
        self.emit("\tReturn $x & $y * $z")
        self.emit("EndFunc")
        self.emit("Func Err($code, $v)")
        self.emit("\tSetError($code)")
        self.emit("\tReturn $v")
        self.emit("EndFunc")
        self.emit("Func Swap(ByRef $p, ByRef $q)")
        self.emit("\tLocal $keep = $p")
        self.emit("\t$p = $q")
        self.emit("\t$q = $keep")
        self.emit("EndFunc")
        self.emit("Func Bump(ByRef $p)")
        self.emit("\t$p = $p + 1")
        self.emit("\tReturn $p")
        self.emit("EndFunc")
        self.emit("Func Leak()")
        self.emit("\tWhile 1")
        self.emit("\t\tExitLoop 2")
        self.emit("\tWEnd")
        self.emit("\tConsoleWrite('after Leak' & @LF)")
        self.emit("EndFunc")
        self.emit("Func Resize($n)")
        self.emit("\tReDim $ra[$n]")
        self.emit("\tReturn 'resized'")
        self.emit("EndFunc")
        self.emit("Func Rec($n, $limit)")
        self.emit("\t$depth = $n")
        self.emit("\tIf $n >= $limit Then Return $n")
        self.emit("\tReturn Rec($n + 1, $limit)")
        self.emit("EndFunc")
        self.emit("Func Mid(ByRef $e, $v)")
        self.emit("\tConsoleWrite('[' & $e & ']')")
        self.emit("\tSelect")
        for number, change in enumerate(MID_CHANGES):
            self.emit(f"\tCase $how = {number}")
            self.emit(f"\t\t{change}")
        self.emit("\tEndSelect")
        self.emit("\tConsoleWrite('[' & $e & ']')")
        self.emit("\t$e = $v")
        self.emit("\tReturn $e")
        self.emit("EndFunc")
        deep = getattr(self, "pending_deep", None)
        self.emit("Func Deep($n)")
        self.emit("\tIf $n > 0 Then Return Deep($n - 1)")
        self.emit("\tLocal $s = 'local', $a[6]")
        self.emit("\tFor $j = 1 To 2")
        self.emit("\t\tWhile 1")
        for part in (deep or "").split("\n"):
            self.emit("\t\t\t" + part)
        self.emit("\t\t\tExitLoop 2")
        self.emit("\t\tWEnd")
        self.emit("\tNext")
        self.emit("EndFunc")
        for function in self.functions:
            if function[2] == "random":
                self.writing = function
                self.write_random_function(function[0], function[1])
        self.writing = None

    def write_random_function(self, name, params):
        rng = self.rng
        header = []
        names = []
        for number, (byref, default) in enumerate(params):
            pname = f"p{number}"
            names.append(pname)
            text = ("ByRef " if byref else "") + "$" + pname
            if default is not None:
                text += " = " + default
            header.append(text)
        self.emit(f"Func {name}(" + ", ".join(header) + ")")
        self.indent += 1
        saved = (self.loop_depth, self.block_depth)
        self.loop_depth = self.block_depth = 0
        scope = Scope(["g0", "g1", "s", "t"] + names, {"a": [6], "m": [3, 4]}, True, names)
        self.emit(f"ConsoleWrite('{{{name} ' & @NumParams & '}}')")
        local = self.new_name("l")
        self.emit(f"Local ${local} = {self.expression(scope, 1)}")
        scope.scalars.append(local)
        if rng.random() < 0.3:
            self.emit(f"Local $g1 = 'shadow'")
        for _ in range(rng.randint(1, 4)):
            self.statement(scope)
        if rng.random() < 0.15:
            self.emit(f"ReDim $a[{rng.randint(1, 9)}]")
        self.emit(f"Return {self.expression(scope, 2)}")
        self.loop_depth, self.block_depth = saved
        self.indent -= 1
        self.emit("EndFunc")


# What Mid does to the array its ByRef parameter points into, chosen by $how.
MID_CHANGES = ["ReDim $ra[2]", "ReDim $ra[20]", "Dim $ra[3]", "$ra = 1", "$ra = $a", "Assign('ra', 5)",
               "ReDim $ra[6][2]", "$ra[5] = 'inner'", "Local $ra = 3", "Global $ra[7]", "$t = 0"]
# The changes after which every element of the six still exists.
MID_KEEPS_ELEMENT = [1, 4, 7, 8, 9, 10]


def rng_depth(rng):
    return rng.choice([1, 2, 2, 3, 3, 4])


def generate(seed, index):
    """The script of one seed and index."""
    rng = random.Random(f"{seed}:{index}")
    return ScriptWriter(rng).write(index)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--count", type=int, default=10)
    parser.add_argument("--first", type=int, default=0)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    out = Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    for index in range(args.first, args.first + args.count):
        (out / f"gen_{args.seed}_{index}.zrk").write_text(generate(args.seed, index), encoding="latin-1")


if __name__ == "__main__":
    main()
