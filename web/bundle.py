#!/usr/bin/env python3
"""Bundles the web edition into one self-contained page: the engine (base64), the worklet,
the script, the style and the desktop's translations inside one HTML file.

Usage: bundle.py PAGE_DIR ENGINE_WASM TRANSLATIONS_DIR MUSIC_FONT GLYPHS_CPP OUTPUT_HTML
"""
import base64
import io
import json
import re
import sys
import xml.etree.ElementTree as ElementTree
from pathlib import Path


def translations(folder: Path) -> dict:
    """{language: {"Context|source": translation}} from the desktop's Qt .ts files."""
    languages = {}
    for ts in sorted(folder.glob("zirpeleditor_*.ts")):
        language = ts.stem.split("_", 1)[1]
        table = {}
        for context in ElementTree.parse(ts).getroot().iter("context"):
            name = context.findtext("name", "")
            for message in context.iter("message"):
                translation = message.find("translation")
                if translation is None or translation.get("type") in ("unfinished", "obsolete", "vanished"):
                    continue
                if translation.text:
                    table[name + "|" + message.findtext("source", "")] = translation.text
        languages[language] = table
    return languages


def used(script: str) -> set:
    """The "Context|source" keys the page's script asks qsTranslate for."""
    return {f"{c}|{t}" for c, t in re.findall(r"qsTranslate\('([^']*)', '([^']*)'\)", script)}


def musicfont(font: Path, glyphs: Path) -> str:
    """The music font as a @font-face, cut down to the glyphs the engraving draws (the code
    points of the engine's glyph table), so that the page carries a few kilobytes of it."""
    from fontTools import subset

    codes = [int(c, 16) for c in re.findall(r"\{0x([0-9a-fA-F]{4}), \{", glyphs.read_text(encoding="utf-8"))]
    if len(codes) < 20:
        sys.exit(f"{glyphs}: the glyph table was not found")
    options = subset.Options()
    options.layout_features = []
    options.notdef_outline = True
    cut = subset.Subsetter(options)
    loaded = subset.load_font(str(font), options)
    cut.populate(unicodes=codes)
    cut.subset(loaded)
    out = io.BytesIO()
    subset.save_font(loaded, out, options)
    data = base64.b64encode(out.getvalue()).decode("ascii")
    return '@font-face { font-family: "Emmentaler-20"; src: url(data:font/otf;base64,' + data + ') format("opentype"); }'


def inline(text: str) -> str:
    """Text that may stand inside a <script> element."""
    return text.replace("</", "<\\/")


def main() -> None:
    page, wasm, folder, font, glyphs, output = (Path(a) for a in sys.argv[1:7])
    html = (page / "index.html").read_text(encoding="utf-8")
    wanted = used((page / "app.js").read_text(encoding="utf-8"))
    parts = {
        "/*STYLE*/": (page / "style.css").read_text(encoding="utf-8").replace("/*MUSICFONT*/", musicfont(font, glyphs)),
        "/*TRANSLATIONS*/": inline(json.dumps(
            {language: {k: v for k, v in table.items() if k in wanted} for language, table in translations(folder).items()},
            ensure_ascii=False, separators=(",", ":"))),
        "/*ENGINE*/": base64.b64encode(wasm.read_bytes()).decode("ascii"),
        "/*WORKLET*/": inline((page / "worklet.js").read_text(encoding="utf-8")),
        "/*APP*/": inline((page / "app.js").read_text(encoding="utf-8")),
    }
    for placeholder, content in parts.items():
        if html.count(placeholder) != 1:
            sys.exit(f"{page / 'index.html'}: {placeholder} must stand once")
        html = html.replace(placeholder, content)
    output.write_text(html, encoding="utf-8")


if __name__ == "__main__":
    main()
