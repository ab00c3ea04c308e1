#!/usr/bin/python3
# The staged fonts are cut down to the characters the game can show. This
# checks that they cover every character the shipped texts use (every
# string in the staged JSON files, the staged text files, and the string
# literals of the engine, the framework and the game), and that each glyph
# kept has the advance and side bearing it has in the full Debian font, so
# text measures as it did.
#   font-covers-text.py STAGED_ASSETS FULL_FONT_DIR SOURCE_DIR...
import json
import os
import re
import sys

from fontTools.ttLib import TTFont

FONTS = ["DejaVuSans.ttf", "DejaVuSans-Bold.ttf"]
NOT_DRAWN = set("\n\r\t")
ESCAPE = re.compile(r"\\u([0-9A-Fa-f]{4})|\\U([0-9A-Fa-f]{8})")


def json_strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, list):
        for item in value:
            yield from json_strings(item)
    elif isinstance(value, dict):
        for item in value.values():
            yield from json_strings(item)


def asset_texts(assets):
    for root, _, files in os.walk(assets):
        for name in sorted(files):
            path = os.path.join(root, name)
            shown = os.path.relpath(path, assets)
            if name.endswith(".json"):
                with open(path, encoding="utf-8") as f:
                    for text in json_strings(json.load(f)):
                        yield shown, text
            elif name.endswith((".txt", ".md")):
                with open(path, encoding="utf-8") as f:
                    yield shown, f.read()


def source_texts(source):
    for root, _, files in os.walk(source):
        # A backend's own messages are shown by the system, not in our font.
        if os.sep + "platform" in root:
            continue
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(root, name)
            with open(path, encoding="utf-8") as f:
                code = f.read()
            escaped = "".join(chr(int(a or b, 16)) for a, b in ESCAPE.findall(code))
            yield path, "".join(c for c in code if ord(c) > 0x7E) + escaped


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: font-covers-text.py STAGED_ASSETS FULL_FONT_DIR SOURCE_DIR...")
    assets, full_dir, sources = sys.argv[1], sys.argv[2], sys.argv[3:]
    used = {}
    texts = list(asset_texts(assets))
    for source in sources:
        texts += list(source_texts(source))
    for where, text in texts:
        for c in text:
            if c not in NOT_DRAWN:
                used.setdefault(c, where)
    problems = []
    for name in FONTS:
        subset = TTFont(os.path.join(assets, "fonts", name))
        full = TTFont(os.path.join(full_dir, name))
        cmap, full_cmap = subset.getBestCmap(), full.getBestCmap()
        for c, where in sorted(used.items()):
            if ord(c) not in cmap:
                problems.append(f"fonts/{name} lacks U+{ord(c):04X} {c!r}, used in {where}")
        metrics, full_metrics = subset["hmtx"].metrics, full["hmtx"].metrics
        for code, glyph in sorted(cmap.items()):
            if metrics[glyph] != full_metrics[full_cmap[code]]:
                problems.append(f"fonts/{name}: U+{code:04X} has metrics {metrics[glyph]},"
                                f" the full font {full_metrics[full_cmap[code]]}")
    for problem in problems:
        print(problem)
    if problems:
        return 1
    print(f"{len(used)} characters used by {len(texts)} texts, all in {', '.join(FONTS)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
