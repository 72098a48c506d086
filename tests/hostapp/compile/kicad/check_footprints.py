"""Loads every footprint a publish with --kicad wrote with KiCad's own
S-expression plug-in and compares it with its source in the integrated
library beside it: a host footprint by its pads (count, numbers, positions,
sizes), a footprint that came from KiCad item by item against its KiCad
text loaded by the same plug-in. Also resolves the fp-lib-table and every
symbol's Footprint field through it.

usage: /usr/bin/python3 check_footprints.py TARGET
Prints one line per fault and exits 1 when there was any."""
import glob
import json
import os
import re
import sys
import tempfile

import pcbnew

IO = pcbnew.IO_MGR.PluginFind(pcbnew.IO_MGR.KICAD_SEXP)
NM_PER_HOST_UNIT = 2.54  # 1/10000 mil
# Published lengths are rounded to 10 nm.
TOLERANCE_NM = 10
faults = []


def fault(text):
    faults.append(text)
    print("FAULT:", text)


def kicad_name(name):
    for plain, escape in ((":", "{colon}"), ("/", "{slash}"), ("\\", "{backslash}")):
        name = name.replace(plain, escape)
    return name.replace("\n", "").replace("\r", "")


def near(a, b):
    return abs(a - b) <= TOLERANCE_NM


def check_host_pads(where, footprint, loaded):
    pads = list(loaded.Pads())
    expected = footprint.get("pads", [])
    if len(pads) != len(expected):
        return fault(f"{where}: {len(pads)} pads, the source has {len(expected)}")
    for pad, source in zip(pads, expected):
        x, y = source["x"] * NM_PER_HOST_UNIT, -source["y"] * NM_PER_HOST_UNIT
        w, h = source["sizeX"] * NM_PER_HOST_UNIT, source["sizeY"] * NM_PER_HOST_UNIT
        pos, size = pad.GetPosition(), pad.GetSize()
        if pad.GetNumber() != source["designator"]:
            fault(f"{where}: pad {pad.GetNumber()} where the source has {source['designator']}")
        if not (near(pos.x, x) and near(pos.y, y) and near(size.x, w) and near(size.y, h)):
            fault(f"{where}: pad {source['designator']} at {pos} size {size}, expected ({x}, {y}) size ({w}, {h})")
        hole = source.get("hole", 0) * NM_PER_HOST_UNIT
        if not near(pad.GetDrillSize().x, hole):
            fault(f"{where}: pad {source['designator']} drill {pad.GetDrillSize().x}, expected {hole}")


def vector3(v):
    return (v.x, v.y, v.z)


def pad_items(footprint):
    return [(p.GetNumber(), tuple(p.GetPosition()), tuple(p.GetSize()), p.GetShape(), tuple(p.GetDrillSize()),
             p.GetAttribute(), p.GetLayerSet().FmtHex(), p.GetOrientation(), p.GetRoundRectRadiusRatio())
            for p in footprint.Pads()]


def graphic_items(footprint):
    items = []
    for g in footprint.GraphicalItems():
        if g.GetClass() == "MTEXT":
            items.append(("text", g.GetText(), tuple(g.GetPos0()), g.GetLayerName()))
        else:
            items.append((g.GetClass(), g.GetLayerName(), g.GetShape(), tuple(g.GetStart0()), tuple(g.GetEnd0()),
                          g.GetWidth()))
    return items


def check_kicad_footprint(where, source_text, loaded):
    """The published footprint against the source text KiCad had, loaded
    by the same plug-in: every pad, graphic, text, model and attribute."""
    with tempfile.TemporaryDirectory(suffix=".pretty") as folder:
        name = re.match(r'\s*\((?:footprint|module)\s+"?([^"\s)]+)', source_text).group(1)
        with open(os.path.join(folder, name + ".kicad_mod"), "w", encoding="utf-8") as f:
            f.write(source_text)
        source = IO.FootprintLoad(folder, name)
    checks = [
        ("pads", pad_items),
        ("graphics", graphic_items),
        ("reference", lambda f: (f.Reference().GetText(), tuple(f.Reference().GetPos0()))),
        ("attributes", lambda f: f.GetAttributes()),
        ("models", lambda f: [(m.m_Filename, vector3(m.m_Offset), vector3(m.m_Scale), vector3(m.m_Rotation))
                              for m in f.Models()]),
        ("description", lambda f: (f.GetDescription(), f.GetKeywords())),
        ("value position", lambda f: tuple(f.Value().GetPos0())),
    ]
    for what, items in checks:
        if items(loaded) != items(source):
            fault(f"{where}: {what} differ from the KiCad source")


def check_package(intlib):
    stem = os.path.splitext(intlib)[0]
    pretty = stem + ".pretty"
    with open(intlib, encoding="utf-8") as f:
        document = json.load(f)
    expected = {kicad_name(fp["name"]): fp for fp in document["footprints"]}
    names = set(IO.FootprintEnumerate(pretty)) if os.path.isdir(pretty) else set()
    if names != set(expected):
        fault(f"{pretty}: footprints {sorted(names)}, the package has {sorted(expected)}")
    for name in sorted(names & set(expected)):
        where = f"{pretty}/{name}"
        loaded = IO.FootprintLoad(pretty, name)
        if loaded is None:
            fault(f"{where}: KiCad did not load it")
            continue
        source = expected[name]
        if "kicad" in source:
            check_kicad_footprint(where, source["kicad"], loaded)
        else:
            check_host_pads(where, source, loaded)
    return len(names)


def check_tables(target):
    """Every row of fp-lib-table resolves from the target as the project
    folder, and every symbol's Footprint field names a footprint found
    through it."""
    with open(os.path.join(target, "fp-lib-table"), encoding="utf-8") as f:
        table = f.read()
    rows = dict(re.findall(r'\(name "([^"]*)"\)\s*\(type "KiCad"\)\s*\(uri "([^"]*)"\)', table))
    libraries = {name: uri.replace("${KIPRJMOD}", target.rstrip("/")) for name, uri in rows.items()}
    for name, path in libraries.items():
        if not os.path.isdir(path):
            fault(f"fp-lib-table: {name} names {path}, which is not there")
    with open(os.path.join(target, "sym-lib-table"), encoding="utf-8") as f:
        for uri in re.findall(r'\(uri "([^"]*)"\)', f.read()):
            if not os.path.isfile(uri.replace("${KIPRJMOD}", target.rstrip("/"))):
                fault(f"sym-lib-table: {uri} is not there")
    resolved = 0
    for library in glob.glob(os.path.join(target, "**", "*.kicad_sym"), recursive=True):
        with open(library, encoding="utf-8") as f:
            for value in re.findall(r'\(property "Footprint" "([^"]+)"', f.read()):
                if ":" not in value:
                    continue
                nickname, name = value.split(":", 1)
                if nickname not in libraries or IO.FootprintLoad(libraries[nickname], name) is None:
                    fault(f"{library}: Footprint {value} does not resolve through fp-lib-table")
                resolved += 1
    return resolved


def main():
    target = os.path.abspath(sys.argv[1])
    count = 0
    for intlib in sorted(glob.glob(os.path.join(target, "**", "*.IntLib"), recursive=True)):
        count += check_package(intlib)
    resolved = check_tables(target)
    print(f"{count} footprints loaded by KiCad {pcbnew.Version()}, {resolved} symbol footprints resolved; "
          f"{len(faults)} faults")
    if count == 0:
        fault("no footprint was published")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
