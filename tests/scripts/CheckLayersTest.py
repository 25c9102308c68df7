#!/usr/bin/env python3
"""The layer check on a small tree (layers-fixture/: top uses base) and on copies
of it with one fault each: it passes on the tree as it is and fails, naming the
file and line, on each fault; its table and picture show the tree's depths, and
a README table or picture that is not the tree's fails the check until --write
writes them anew."""

import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKER = os.path.join(HERE, "..", "..", "scripts", "check-layers")
FIXTURE = os.path.join(HERE, "layers-fixture")

# (case, edits as (file, "a"ppend or "w"rite, text), what the report must say)
CASES = [
    ("upward include", [("base/Base.cpp", "a", '#include "top/Top.h"\n')],
     ["base/Base.cpp:8: base includes top/Top.h, but cmake/layers.txt does not let it use top",
      "cycle between base, top: base -> top (base/Base.cpp:8); top -> base (top/Top.h:3)"]),
    ("cycle in the list", [("cmake/layers.txt", "w", "base: top\ntop: base\n")],
     ["cmake/layers.txt:1: base uses top, which is not listed above it"]),
    ("detail header from outside", [("top/Top.cpp", "a", '#include "base/detail/BaseSeed.h"\n')],
     ["top/Top.cpp:2: includes base/detail/BaseSeed.h, a detail header of base/, from outside it"]),
    ("undeclared CMake dependency", [("top/CMakeLists.txt", "w", "tenura_library(top)\n")],
     ["top/Top.h:3: top includes base, which top/CMakeLists.txt does not declare"]),
    ("upward CMake dependency", [("base/CMakeLists.txt", "w", "tenura_library(base DEPS top)\n")],
     ["base/CMakeLists.txt:1: base depends on top, but cmake/layers.txt does not let it use top"]),
    ("CMake dependency never included", [("top/Top.h", "w", "#pragma once\n")],
     ["top/CMakeLists.txt:1: top depends on base but includes nothing of it"]),
    ("PUBLIC that no header needs",
     [("top/Top.h", "w", "#pragma once\n"), ("top/Top.cpp", "a", '#include "base/Base.h"\n')],
     ["top/CMakeLists.txt:1: base is PUBLIC but no header of top includes it; make it PRIVATE"]),
    ("folder outside the list", [("extra/Extra.h", "w", "#pragma once\n")],
     ["extra/Extra.h:1: not in any library of cmake/layers.txt"]),
]


def stale(what, line=3):
    verb = "are" if " and " in what else "is"
    return (f"README.md:{line}: {what} {verb} not the house the tree builds; "
            "write the table and the picture anew with scripts/check-layers --write")


# (case, README's table as the checker prints it -> as written, picture -> as
# written, the report's line or None when the check passes)
WRITTEN = [
    ("table and picture as drawn", lambda t: t, lambda p: p, None),
    ("a row missing", lambda t: t.replace("| 2 | `top` | `base` |\n", ""), lambda p: p, stale("the Layout table")),
    ("a row changed", lambda t: t.replace("| 2 |", "| 3 |"), lambda p: p, stale("the Layout table")),
    ("no table", lambda t: "", lambda p: p, stale("the Layout table", line=1)),
    ("the picture out of date", lambda t: t, lambda p: p.replace(">top<", ">old<"), stale("cmake/layers.svg")),
    ("the picture missing", lambda t: t, lambda p: None, stale("cmake/layers.svg")),
    ("both out of date", lambda t: t.replace("| 2 |", "| 3 |"), lambda p: p.replace(">top<", ">old<"),
     stale("the Layout table and cmake/layers.svg")),
]


README = "# Layout\n\n{}\n![The libraries](cmake/layers.svg)\n"


def written(root, as_table, as_picture):
    """Writes the README (text around the checker's table) and the picture,
    each passed through its edit."""
    checker = [sys.executable, CHECKER]
    table = subprocess.run(checker + ["--table", root], capture_output=True, text=True).stdout
    picture = os.path.join(root, "cmake", "layers.svg")
    subprocess.run(checker + ["--picture", picture, root], capture_output=True, check=True)
    drawn = as_picture(open(picture, encoding="utf-8").read())
    if drawn is None:
        os.remove(picture)
    else:
        open(picture, "w", encoding="utf-8").write(drawn)
    with open(os.path.join(root, "README.md"), "w", encoding="utf-8") as f:
        f.write(README.format(as_table(table)))


def run(root):
    done = subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True)
    return done.returncode, done.stdout


def main():
    failures = []
    code, out = run(FIXTURE)
    if code != 0:
        failures.append(f"the good tree fails:\n{out}")
    # The table stands each library at its depth, on what it uses.
    table = subprocess.run([sys.executable, CHECKER, "--table", FIXTURE], capture_output=True, text=True)
    for row in ("| 1 | `base` | — |", "| 2 | `top` | `base` |"):
        if row not in table.stdout:
            failures.append(f"the table lacks\n  {row}\nit says:\n{table.stdout}{table.stderr}")
    with tempfile.TemporaryDirectory() as tmp:
        picture = os.path.join(tmp, "layers.svg")
        drawn = subprocess.run([sys.executable, CHECKER, "--picture", picture, FIXTURE], capture_output=True,
                               text=True)
        text = open(picture, encoding="utf-8").read() if os.path.isfile(picture) else ""
        if drawn.returncode != 0 or not text.startswith("<svg") or ">base<" not in text or ">top<" not in text:
            failures.append(f"the picture lacks its boxes:\n{drawn.stdout}{drawn.stderr}{text[:200]}")
    for name, edits, expected in CASES:
        with tempfile.TemporaryDirectory() as tmp:
            root = os.path.join(tmp, "tree")
            shutil.copytree(FIXTURE, root)
            for path, mode, text in edits:
                target = os.path.join(root, path)
                os.makedirs(os.path.dirname(target), exist_ok=True)
                with open(target, mode) as f:
                    f.write(text)
            code, out = run(root)
            if code == 0:
                failures.append(f"{name}: passes")
            for line in expected:
                if line not in out:
                    failures.append(f"{name}: the report lacks\n  {line}\nit says:\n{out}")
    for name, as_table, as_picture, line in WRITTEN:
        with tempfile.TemporaryDirectory() as tmp:
            root = os.path.join(tmp, "tree")
            shutil.copytree(FIXTURE, root)
            written(root, as_table, as_picture)
            code, out = run(root)
            if line is None:
                if code != 0:
                    failures.append(f"{name}: fails:\n{out}")
                continue
            if code == 0 or line not in out:
                failures.append(f"{name}: the report lacks\n  {line}\nit says:\n{out}")
            wrote = subprocess.run([sys.executable, CHECKER, "--write", root], capture_output=True, text=True)
            if not as_table("| depth |"):
                # Nowhere to write the table: --write says so and leaves the README.
                if wrote.returncode == 0 or "README.md has no table headed" not in wrote.stderr:
                    failures.append(f"{name}: --write does not refuse:\n{wrote.stdout}{wrote.stderr}")
                continue
            code, out = run(root)
            if code != 0:
                failures.append(f"{name}: still fails after --write:\n{out}")
            table = subprocess.run([sys.executable, CHECKER, "--table", root], capture_output=True, text=True).stdout
            after = open(os.path.join(root, "README.md"), encoding="utf-8").read()
            if after != README.format(table):
                failures.append(f"{name}: --write changed more than the table:\n{after}")
    # --help is the usage; an option it lacks or a second folder is refused, never checked as a folder.
    for args, code, text in [(["--help"], 0, "Usage: scripts/check-layers"),
                             (["--tabel", FIXTURE], 2, "check-layers: no option --tabel;"),
                             ([FIXTURE, FIXTURE], 2, "check-layers: one ROOT at most")]:
        done = subprocess.run([sys.executable, CHECKER] + args, capture_output=True, text=True)
        said = done.stdout if code == 0 else done.stderr
        if done.returncode != code or not said.startswith(text):
            failures.append(f"{args[0]}: status {done.returncode}, said:\n{done.stdout}{done.stderr}")
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
