#!/usr/bin/python3
"""Checks a run's pictures for what makes a figure unfit for a slide, each
check on the SVG as written and on its rendering (PNG at its own size).
Usage: check_figures.py SVG PNG [SVG PNG ...]; exits 1 naming each fault.

- nothing is cut at the canvas's edges: no text runs past them (measured in
  the font rsvg-convert draws with) and no drawing touches them;
- no strip of more than 64 px is left blank at the right or at the bottom
  (a canvas sized to its contents, not to a guess);
- funnels: every pose and ring lies wholly inside its panel's frame, and each
  cluster centre's label covers no other centre nor label and stays inside;
- contact maps: a native contact's mark covers at most a third of its cell,
  so that the cell's own colour still reads; where the row labels' numbers jump
  by more than the rows between them, a break line says residues are left out.
"""
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

from PIL import Image, ImageFont

NS = "{http://www.w3.org/2000/svg}"
faults = []


def fault(name, text):
    faults.append(f"{name}: {text}")


def dark(p):
    return sum(p[:3]) < 3 * 200


def edges(name, png):
    im = Image.open(png).convert("RGB")
    w, h = im.size
    px = im.load()
    for x in (0, 1, w - 2, w - 1):
        if any(dark(px[x, y]) for y in range(h)):
            fault(name, f"something is cut at the {'left' if x < 2 else 'right'} edge (column {x})")
            break
    for y in (h - 2, h - 1):
        if any(dark(px[x, y]) for x in range(w)):
            fault(name, "something is cut at the bottom edge")
            break
    right = max((x for x in range(w) if any(px[x, y] != (255, 255, 255) for y in range(0, h, 2))), default=0)
    bottom = max((y for y in range(h) if any(px[x, y] != (255, 255, 255) for x in range(0, w, 2))), default=0)
    if w - 1 - right > 64:
        fault(name, f"the right {w - 1 - right} px of {w} are blank")
    if h - 1 - bottom > 64:
        fault(name, f"the bottom {h - 1 - bottom} px of {h} are blank")


FONTS = {}


def font(bold, size):
    key = (bold, size)
    if key not in FONTS:
        pattern = "sans-serif:bold" if bold else "sans-serif"
        path = subprocess.run(["fc-match", "-f", "%{file}", pattern], capture_output=True, text=True).stdout
        FONTS[key] = ImageFont.truetype(path, size)
    return FONTS[key]


def texts(name, root):
    width, height = float(root.get("width")), float(root.get("height"))
    groups = {}  # translate(dx dy) of enclosing groups
    def walk(node, dx, dy):
        for child in node:
            tx, ty = dx, dy
            m = re.match(r"translate\((-?[\d.]+)[ ,](-?[\d.]+)\)", child.get("transform", ""))
            if child.tag == NS + "g" and m:
                tx, ty = dx + float(m.group(1)), dy + float(m.group(2))
            if child.tag == NS + "text" and "rotate" not in child.get("transform", "") and child.text:
                size = int(float(child.get("font-size", root.get("font-size", "12"))))
                w = font(child.get("font-weight") == "bold", size).getlength(child.text)
                x = float(child.get("x")) + tx
                anchor = child.get("text-anchor", "start")
                x0 = x - (w if anchor == "end" else w / 2 if anchor == "middle" else 0)
                if x0 < 0 or x0 + w > width:
                    fault(name, f"the text \"{child.text[:40]}...\" runs past the {'left' if x0 < 0 else 'right'} edge "
                                f"({x0:.0f} to {x0 + w:.0f} of {width:.0f} px)")
            walk(child, tx, ty)
    walk(root, 0.0, 0.0)


def circles(d):
    """The circles of a path written as two arcs: (cx, cy, r)."""
    out = []
    for m in re.finditer(r"M(-?[\d.]+) (-?[\d.]+)a([\d.]+) [\d.]+ 0 1 0 ", d):
        x, y, r = float(m.group(1)), float(m.group(2)), float(m.group(3))
        out.append((x + r, y, r))
    return out


def funnel(name, root):
    frames = []
    for rect in root.iter(NS + "rect"):
        if rect.get("fill") == "none" and rect.get("stroke") == "#000000":
            x, y = float(rect.get("x")), float(rect.get("y"))
            frames.append((x, y, x + float(rect.get("width")), y + float(rect.get("height"))))
    centres = []
    for path in root.iter(NS + "path"):
        for cx, cy, r in circles(path.get("d", "")):
            for x0, y0, x1, y1 in frames:
                if x0 <= cx <= x1 and y0 <= cy <= y1:
                    if cx - r < x0 - 0.01 or cx + r > x1 + 0.01 or cy - r < y0 - 0.01 or cy + r > y1 + 0.01:
                        fault(name, f"a circle at ({cx:.1f}, {cy:.1f}), radius {r}, is cut by its frame")
                    if path.get("stroke-width") == "1.2":
                        centres.append((cx, cy, r))
    labels = []
    for t in root.iter(NS + "text"):
        if t.get("font-weight") == "bold" and t.get("stroke") == "#ffffff":
            x, y, n = float(t.get("x")), float(t.get("y")), len(t.text or "")
            labels.append((t.text, (x - 3.75 * n, y - 10.5, x + 3.75 * n, y + 1.5)))
    def overlaps(a, b):
        return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]
    for i, (text, box) in enumerate(labels):
        if not any(x0 <= box[0] and box[2] <= x1 and y0 <= box[1] and box[3] <= y1 for x0, y0, x1, y1 in frames):
            fault(name, f"the label {text} leaves its frame")
        hit = [c for c in centres if overlaps(box, (c[0] - c[2], c[1] - c[2], c[0] + c[2], c[1] + c[2]))]
        if hit:
            fault(name, f"the label {text} covers a cluster centre at ({hit[0][0]:.0f}, {hit[0][1]:.0f})")
        for other, obox in labels[i + 1:]:
            if overlaps(box, obox):
                fault(name, f"the labels {text} and {other} overlap")


def contact_map(name, root):
    cell = None
    for path in root.iter(NS + "path"):
        m = re.match(r"M[-\d.]+ [-\d.]+h([\d.]+)v([\d.]+)h-", path.get("d", ""))
        if m and path.get("fill", "").startswith("#f") or (m and path.get("fill", "").startswith("#e")):
            cell = float(m.group(1))
            break
    if cell is None:
        return
    breaks = []
    for path in root.iter(NS + "path"):
        if path.get("stroke") == "#ffffff":
            breaks += [float(y) for y in re.findall(r"M[-\d.]+ ([-\d.]+)h", path.get("d", ""))]
    rows = []
    for t in root.iter(NS + "text"):
        m = re.match(r"^(\S+ )?(-?\d+)[A-Z]?$", t.text or "")
        if t.get("text-anchor") == "end" and "rotate" not in t.get("transform", "") and m:
            rows.append(((m.group(1) or "").strip(), int(m.group(2)), float(t.get("y"))))
    for (c1, n1, y1), (c2, n2, y2) in zip(rows, rows[1:]):
        apart = round((y2 - y1) / cell)
        if c1 == c2 and n2 - n1 > apart and not any(y1 - 4 < b < y2 - 4 for b in breaks):
            fault(name, f"rows jump from {c1} {n1} to {c2} {n2} without a break mark")
            break
    for path in root.iter(NS + "path"):
        d = path.get("d", "")
        if "#2166ac" not in (path.get("stroke", ""), path.get("fill", "")) or d.startswith("M30.00"):
            continue
        m = re.match(r"M[-\d.]+ [-\d.]+h([\d.]+)(v|l)", d)
        if not m:
            continue
        side = float(m.group(1))
        if path.get("fill") == "none":  # an outline
            covered = min(1.0, 4 * side * float(path.get("stroke-width", "1")) / cell ** 2)
        else:
            covered = side * side / 2 / cell ** 2 if m.group(2) == "l" else side * side / cell ** 2
        if covered > 1 / 3:
            fault(name, f"a native contact's mark covers {100 * covered:.0f} % of its {cell:g} px cell")


def main(args):
    for svg, png in zip(args[0::2], args[1::2]):
        name = svg.rsplit("/", 1)[-1]
        root = ET.parse(svg).getroot()
        edges(name, png)
        texts(name, root)
        if name.endswith("_funnel.svg"):
            funnel(name, root)
        if name.endswith("_contacts.svg"):
            contact_map(name, root)
    for f in faults:
        print("figures: " + f, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
