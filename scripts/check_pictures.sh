#!/usr/bin/env bash
# Checks a run's pictures as a user sees them. Usage: scripts/check_pictures.sh DIR
# Every SVG in DIR must parse as XML and render with rsvg-convert; the PyMOL
# script must render to a PNG with `pymol -cq`; the report page must open in
# headless Chromium without a console message, with every picture of DIR inline
# and every file it links present, and its 3D view drawn (WebGL through
# SwiftShader): a canvas in the view's frame that is not blank. The PNGs are left
# in DIR/rendered/.
set -euo pipefail
dir=$(cd "$1" && pwd)
cd "$(dirname "$0")/.."
. scripts/packages.sh
ensure_packages "The picture checks" python3 python3-pil librsvg2-bin pymol chromium
out="$dir/rendered"
mkdir -p "$out"
fail() { echo "pictures: $*" >&2; exit 1; }

shopt -s nullglob
svgs=("$dir"/*.svg)
[ "${#svgs[@]}" -gt 0 ] || fail "no SVG in $dir"
figures=()
for svg in "${svgs[@]}"; do
  python3 -c 'import sys, xml.etree.ElementTree as x; x.parse(sys.argv[1])' "$svg" || fail "$svg is not well-formed XML"
  png="$out/$(basename "${svg%.svg}").png"
  rsvg-convert -o "$png" "$svg" || fail "rsvg-convert could not render $svg"
  [ -s "$png" ] || fail "rsvg-convert made an empty picture of $svg"
  figures+=("$svg" "$png")
done
# Fit for a slide: nothing cut, no blank strips, funnels' marks inside their
# frames and labels apart, contact maps' native marks small.
/usr/bin/python3 scripts/check_figures.py "${figures[@]}" || fail "a picture of $dir is not fit to show"

# PyMOL resolves the script's paths against its working directory, and Debian's
# launcher wants the system python first; it exits 0 after a failed command, so
# its output is read for errors.
for pml in "$dir"/*.pml; do
  (cd "$dir" && PATH=/usr/bin:$PATH pymol -cq "$(basename "$pml")" \
    -d "png $out/pymol.png, width=1000, height=750, ray=1" >"$out/pymol.log" 2>&1) || { cat "$out/pymol.log"; fail "PyMOL failed on $pml"; }
  if grep -qiE "error|traceback|fault" "$out/pymol.log" || [ ! -s "$out/pymol.png" ]; then
    cat "$out/pymol.log"
    fail "the PyMOL script $pml failed"
  fi
  # The colour key at the bottom is read on the white background: no black
  # panel (PyMOL's ramp draws one under "0.000 ... 100.000").
  /usr/bin/python3 - "$out/pymol.png" <<'PY' || fail "the PyMOL picture of $pml has a dark key"
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
w, h = im.size
run = 0  # rows in a row that are mostly black: a panel, not a line of text
for y in range(int(h * 0.8), h):
    dark = sum(1 for x in range(0, w, 2) if sum(im.getpixel((x, y))) < 120) / len(range(0, w, 2))
    run = run + 1 if dark > 0.4 else 0
    if run >= 8:
        sys.exit(f"rows {y - 7} to {y} of the key's band are black")
PY
done

pages=("$dir"/*_report.html)
for page in "${pages[@]}"; do
  url="file://$page"
  headless_chromium --use-angle=swiftshader --enable-unsafe-swiftshader --virtual-time-budget=10000 \
    --enable-logging=stderr --v=0 --hide-scrollbars --window-size=1280,2400 \
    --screenshot="$out/report.png" "$url" >"$out/chromium.log" 2>&1 || { cat "$out/chromium.log"; fail "Chromium could not open $page"; }
  [ -s "$out/report.png" ] || fail "Chromium made no screenshot of $page"
  # SwiftShader's own performance notes on the screenshot's read-back ("GPU
  # stall due to ReadPixels") reach the console too; they are Chromium's, not the page's.
  if grep "CONSOLE" "$out/chromium.log" | grep -qv "GL Driver Message (OpenGL, Performance"; then
    grep "CONSOLE" "$out/chromium.log" | grep -v "GL Driver Message (OpenGL, Performance" >&2
    fail "the report page $page wrote to the console"
  fi
  headless_chromium --use-angle=swiftshader --enable-unsafe-swiftshader --virtual-time-budget=10000 \
    --dump-dom "$url" >"$out/report.dom" 2>/dev/null || fail "Chromium could not read $page"
  # The 3D view: the viewer made its canvas, and inside the view's frame (a
  # rectangle of #8a8a8a) the screenshot holds a drawing, not a blank.
  grep -q '<canvas' "$out/report.dom" || fail "the report page $page has no 3D view (no canvas; is 3Dmol-min.js beside the binary?)"
  /usr/bin/python3 - "$out/report.png" <<'PY' || fail "the 3D view of $page is blank"
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
w, h = im.size
px = im.load()
frame = (138, 138, 138)
rows = [y for y in range(h) if sum(1 for x in range(0, w, 4) if px[x, y] == frame) > 100]
if len(rows) < 2:
    sys.exit("no frame of the 3D view in the screenshot")
top, bottom = rows[0], rows[-1]
cols = [x for x in range(w) if sum(1 for y in range(top, bottom, 4) if px[x, y] == frame) > (bottom - top) // 8]
left, right = cols[0], cols[-1]
inside = [px[x, y] for y in range(top + 2, bottom - 1, 2) for x in range(left + 2, right - 1, 2)]
drawn = sum(1 for p in inside if p != (255, 255, 255))
colours = len(set(inside))
print(f"3D view: {right - left} x {bottom - top} px, {100 * drawn / len(inside):.1f} % drawn, {colours} colours")
if drawn < len(inside) // 50 or colours < 50:
    sys.exit("the 3D view's canvas is blank")
PY
  # Each picture the run wrote is in the page, and each linked file is there.
  python3 - "$out/report.dom" "$dir" <<'PY' || fail "the report page $page misses a picture or a file"
import os, re, sys, urllib.parse
dom, folder = open(sys.argv[1], encoding="utf-8").read(), sys.argv[2]
pictures = [f for f in os.listdir(folder) if f.endswith((".svg"))]
shown = dom.count("<svg")
if shown < len(pictures):
    sys.exit(f"{shown} pictures in the page, {len(pictures)} in {folder}")
for tag in re.findall(r"<img[^>]*>", dom):
    sys.exit(f"an image the page loads: {tag}")
for href in re.findall(r'href="([^"#][^"]*)"', dom):
    path = os.path.join(folder, urllib.parse.unquote(href))
    if not os.path.exists(path):
        sys.exit(f"a link to a missing file: {href}")
# What a reader reads: no "slot" (the docking file's word) but conformations;
# the command line broken between its words only; a table of contents that
# leads to every section.
visible = re.sub(r"<(script|style|svg)\b.*?</\1>", " ", dom, flags=re.S)
visible = re.sub(r"<[^>]*>", " ", visible)
for word in re.findall(r"\b\w*slots?\b", visible, flags=re.I):
    sys.exit(f"the page says \"{word}\" to its reader")
command = re.search(r'<code class="command">(.*?)</code>', dom, flags=re.S)
if not command or re.sub(r"<span>[^<]*</span>", "", command.group(1)).strip():
    sys.exit("the command line is not written word by word (it would break inside an option)")
nav = re.search(r"<nav>(.*?)</nav>", dom, flags=re.S)
sections = re.findall(r'<section id="([^"]+)"', dom)
if not nav or sorted(re.findall(r'href="#([^"]+)"', nav.group(1))) != sorted(sections):
    sys.exit("the table of contents does not lead to every section")
PY
done
pymols=("$dir"/*.pml)
echo "pictures: ${#svgs[@]} SVG, ${#pymols[@]} PyMOL script and ${#pages[@]} report page of $dir rendered in $out"
