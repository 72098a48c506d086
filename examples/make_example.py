#!/usr/bin/python3
"""Writes the example component system in examples/component-system/.

Run with Debian's python3-xlwt:  /usr/bin/python3 examples/make_example.py
With "--repaired DIR" it writes the system into DIR instead, with the broken
rows' sources repaired, so that every workbook publishes.

Everything it writes is committed, so builds and CI need no Python. The
record workbooks, the schematic and PCB libraries, the 3D libraries and the
simulation models come from the one table below, so that every record names
symbols, footprints and model files that exist, except for the two rows that
are broken on purpose (see BROKEN_ROWS and examples/README.md). Those two
sit in "Obsolete Parts Component Record.xls", so the discretes and ICs
workbooks publish; the FPGA workbook lives in "Component Record/FPGA/".
"""
import json
import os
import shutil
import sys

import xlwt

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "component-system")

PUBLISHED = "12-Mar-2024"
REVISION = "Created 10-Jan-2023: Initial release Modified 12-Mar-2024: Added 3D body and heights"
PUBLISHER = "A. Librarian"
FOOTPRINT_CREATED = "10-Jan-2023"
FOOTPRINT_REVISED = "12-Mar-2024"

# Names of the rows that are broken on purpose, with what they lack.
BROKEN_ROWS = {
    "BZX84-C3V3": "symbol ZENER is not drawn in Semiconductors.SchLib yet",
    "LM1117MPX-3.3": "footprint SOT-223 is not in ICs.PcbLib; its symbol library lies in a sub-folder",
}
# They wait in a workbook of their own, so that the others publish.
OBSOLETE_ROWS = frozenset(BROKEN_ROWS)


# ---------------------------------------------------------------- units

def coord(mm):
    """Millimetres in PCB host units (1/10000 mil), halves to even."""
    return round(mm * 10000 / 0.0254)


# ---------------------------------------------------------------- workbook layout

# The classic record layout, the one the record reader's fixtures are
# written with too.
from record_layout import LAYOUT  # noqa: E402

# Columns the reader finds by their distance from a header (their own
# header text is never looked at) and a few columns for the librarian.
MARKERS = {
    "FPGA Symbols": 16,
    "Footprint 2 Checked": 78,
    "SIM Model Present": 128,      # two right of "SIM Note3"
    "SIM Checked": 146,            # five left of "PCB3D Name"
    "SIM Approved": 148,           # three left of "PCB3D Name"
    "PCB3D Present": 155,          # right of "PCB3D Type"
    "PCB3D Checked": 156,
    "SI Present": 165,             # right of "SI Value"
    "SI Checked": 177,             # five left of "Published"
    "Sub-Class 2": 193,            # right of "Sub-Class Abbrev."
    "Links Enabled": 209,          # right of "URL Doc Version Mismatch"
    "Value": 4, "Tolerance": 5, "Rating": 6,
}
COLUMNS = dict(LAYOUT, **MARKERS)

GROUPS = {1: "Component", 17: "Documents", 37: "Schematic", 53: "Footprint 1",
          72: "Footprints 2 to 6", 116: "Simulation", 151: "3D model",
          160: "Signal integrity", 182: "Publishing", 190: "Library naming", 200: "Links"}

TITLE = xlwt.easyxf("font: bold on, height 280")
HEADER = xlwt.easyxf("font: bold on; pattern: pattern solid, fore_colour gray25; "
                     "borders: bottom thin")
GROUP = xlwt.easyxf("font: italic on, colour gray50")
HINT = xlwt.easyxf("font: colour gray50")
HEIGHT = xlwt.easyxf("", num_format_str="0.00")


def write_workbook(file_name, title, records):
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Components")
    sheet.write(0, 0, title, TITLE)
    for header, column in COLUMNS.items():
        sheet.write(1, column - 1, header, HEADER)
    for column, caption in GROUPS.items():
        sheet.write(2, column - 1, caption, GROUP)
    sheet.write(3, 0, "Rows 3 and 4 are notes for the librarian; records start in row 5.", HINT)
    sheet.write(3, LAYOUT["Max Height (mm)"] - 1, "mm", HINT)
    sheet.write(3, LAYOUT["SIM Location"] - 1, "{MODEL_PATH} = the SIM Model folder", HINT)
    for column, width in ((1, 22), (2, 44), (38, 18), (39, 22), (53, 14), (54, 16), (60, 36)):
        sheet.col(column - 1).width = 256 * width
    for index, record in enumerate(records):
        row = sheet.row(4 + index)
        for key, value in record.items():
            column = COLUMNS[key] - 1
            if isinstance(value, float):
                row.write(column, value, HEIGHT)
            else:
                row.write(column, value)
    book.save(os.path.join(ROOT, "Component Record", file_name))


# ---------------------------------------------------------------- footprints

class Footprint:
    """A footprint of the example PCB libraries and the data every record
    that uses it repeats: package reference, standards, 3D model."""

    def __init__(self, name, library, description, reference, ipc, body, pads,
                 jeita="", jedec="", model3d="", library3d=""):
        self.name, self.library, self.description = name, library, description
        self.reference, self.ipc, self.body, self.pads = reference, ipc, body, pads
        self.jeita, self.jedec = jeita, jedec
        self.model3d, self.library3d = model3d, library3d


def two_pads(pitch, size_x, size_y):
    return [("1", -pitch / 2, 0, size_x, size_y), ("2", pitch / 2, 0, size_x, size_y)]


def sot23_3():
    return [("1", -1.1375, 0.95, 1.325, 0.6), ("2", -1.1375, -0.95, 1.325, 0.6),
            ("3", 1.1375, 0, 1.325, 0.6)]


def sot23_5():
    left = [("1", 0.95), ("2", 0.0), ("3", -0.95)]
    right = [("4", -0.95), ("5", 0.95)]
    return ([(d, -1.1375, y, 1.325, 0.6) for d, y in left]
            + [(d, 1.1375, y, 1.325, 0.6) for d, y in right])


def soic8(pad_length, row_x):
    ys = [1.905, 0.635, -0.635, -1.905]
    pads = [(str(i + 1), -row_x, y, pad_length, 0.6) for i, y in enumerate(ys)]
    pads += [(str(8 - i), row_x, y, pad_length, 0.6) for i, y in enumerate(ys)]
    return pads


def qfn(per_side, pitch, row, pad_length, pad_width, exposed):
    """Pads counter-clockwise from the top of the left side, exposed pad last."""
    offsets = [(per_side - 1) / 2 * pitch - i * pitch for i in range(per_side)]
    pads, n = [], 1
    for side in range(4):
        for off in offsets:
            if side == 0:
                pads.append((str(n), -row, off, pad_length, pad_width))
            elif side == 1:
                pads.append((str(n), -off, -row, pad_width, pad_length))
            elif side == 2:
                pads.append((str(n), row, -off, pad_length, pad_width))
            else:
                pads.append((str(n), off, row, pad_width, pad_length))
            n += 1
    pads.append((str(n), 0, 0, exposed, exposed))
    return pads


# name, library, description, reference, IPC name, body (x, y) mm, pads
FOOTPRINTS = {fp.name: fp for fp in [
    Footprint("0402", "Discretes.PcbLib", "Chip, 1.0 x 0.5 mm (0402)", "0402 (1005 metric)",
              "RESC1005X40N", (1.0, 0.5), two_pads(0.97, 0.59, 0.64), jeita="1005",
              model3d="CHIP-0402", library3d="Discretes.PCB3DLib"),
    Footprint("0603", "Discretes.PcbLib", "Chip, 1.6 x 0.8 mm (0603)", "0603 (1608 metric)",
              "RESC1608X55N", (1.6, 0.8), two_pads(1.65, 0.8, 0.95), jeita="1608",
              model3d="CHIP-0603", library3d="Discretes.PCB3DLib"),
    Footprint("0805", "Discretes.PcbLib", "Chip, 2.0 x 1.25 mm (0805)", "0805 (2012 metric)",
              "RESC2012X60N", (2.0, 1.25), two_pads(1.825, 1.025, 1.4), jeita="2012",
              model3d="CHIP-0805", library3d="Discretes.PCB3DLib"),
    Footprint("SOD-123", "Discretes.PcbLib", "SOD-123, 2 leads, 2.7 x 1.6 mm body", "SOD123",
              "SOD3716X135N", (2.7, 1.6), two_pads(3.3, 0.9, 1.2),
              model3d="SOD-123", library3d="Discretes.PCB3DLib"),
    Footprint("SOT-23", "Discretes.PcbLib", "SOT-23, 3 leads, 0.95 mm pitch", "SOT23 (TO-236AB)",
              "SOT95P240X110-3N", (1.3, 2.9), sot23_3(), jedec="TO-236AB",
              model3d="SOT-23", library3d="Discretes.PCB3DLib"),
    Footprint("SOT-23-5", "ICs.PcbLib", "SOT-23, 5 leads, 0.95 mm pitch", "SOT-23-5 (DBV)",
              "SOT95P280X145-5N", (1.6, 2.9), sot23_5(), jedec="MO-178AA",
              model3d="SOT-23-5", library3d="ICs.PCB3DLib"),
    Footprint("SOIC-8", "ICs.PcbLib", "SOIC, 8 leads, 1.27 mm pitch, 3.9 mm body", "SOIC-8 (D)",
              "SOIC127P600X175-8N", (3.9, 4.9), soic8(1.95, 2.475), jedec="MS-012AA",
              model3d="SOIC-8", library3d="ICs.PCB3DLib"),
    Footprint("SOIC-8-HS", "ICs.PcbLib", "SOIC, 8 leads, 1.27 mm pitch, long pads for hand soldering",
              "SOIC-8 (D)", "SOIC127P600X175-8M", (3.9, 4.9), soic8(2.4, 2.7), jedec="MS-012AA",
              model3d="SOIC-8", library3d="ICs.PCB3DLib"),
    Footprint("QFN-32_5x5", "ICs.PcbLib", "VQFN, 32 pads, 0.5 mm pitch, 5 x 5 mm, exposed pad",
              "32-pad VQFN 5x5 (MU)", "QFN50P500X500X100-33N", (5.0, 5.0),
              qfn(8, 0.5, 2.4375, 0.875, 0.25, 3.1), jedec="MO-220",
              model3d="QFN-32_5x5", library3d="ICs.PCB3DLib"),
    Footprint("QFN-48_7x7", "ICs.PcbLib", "QFN, 48 pads, 0.5 mm pitch, 7 x 7 mm, exposed pad",
              "48-pad QFN 7x7 (SG48)", "QFN50P700X700X100-49N", (7.0, 7.0),
              qfn(12, 0.5, 3.4375, 0.875, 0.25, 5.6), jedec="MO-220",
              model3d="QFN-48_7x7", library3d="ICs.PCB3DLib"),
]}

# The broken row of the ICs workbook names this footprint; no library holds it.
MISSING_FOOTPRINT = Footprint("SOT-223", "ICs.PcbLib", "SOT-223, 3 leads and tab", "SOT-223 (DCY)",
                              "SOT230P700X180-4N", (3.5, 6.5), [], jedec="TO-261AA",
                              model3d="SOT-223", library3d="ICs.PCB3DLib")


# ---------------------------------------------------------------- records

def record(name, description, brand, abbrev, symbol, sch_library, designator, fp, code,
           height, doc_revision, **extra):
    """One good row: every cell a record needs to be matched without a diagnostic."""
    manufacturer, klass, subclass = abbrev
    row = {
        "Component Name": name, "Component Description": description,
        "Brand / Manufacturer": brand, "Document Revision": doc_revision,
        "Package Document Revision": "Rev. B",
        "Manufacturer Package Reference": fp.reference, "Default Designator": designator,
        "Schematic Symbol": symbol, "Schematic Library": sch_library,
        "Package Description": fp.description,
        "PCB Name 1": fp.name, "PCB Library File 1": fp.library, "MRF PKG Code 1": code,
        "PCB Description 1": fp.description, "Max Height (mm)": height,
        "JEITA Standard": fp.jeita, "JEDEC Standard": fp.jedec, "IPC Standard 1": fp.ipc,
        "Footprint Created": FOOTPRINT_CREATED, "Footprint Revised": FOOTPRINT_REVISED,
        "PCB3D Name": fp.model3d, "PCB3D Library File": fp.library3d,
        "PCB3D Description": fp.model3d + " body", "PCB3D Type": "PCB3DLib",
        "PCB3D Present": "Yes", "PCB3D Checked": "Yes",
        "Published": PUBLISHED, "Revision": REVISION, "Publisher": PUBLISHER,
        "Manufacturer Abbrev.": manufacturer, "Class Abbrev.": klass,
        "Sub-Class Abbrev.": subclass,
    }
    row.update(extra)
    return {key: value for key, value in row.items() if value != ""}


def sim(kind, subkind, prefix, model, location, port_map, netlist, description, **extra):
    cells = {"Kind": kind, "SubKind": subkind, "Spice Prefix": prefix, "SIM Name": model,
             "SIM Location": location, "SIM Port Map": port_map, "Netlist": netlist,
             "SIM Description": description, "SIM Model Present": "Yes",
             "SIM Checked": "Yes", "SIM Approved": "Yes"}
    cells.update(extra)
    return cells


def links(manufacturer_url, datasheet):
    return {"Links Enabled": "Yes", "Manufacturer Link URL": manufacturer_url,
            "Datasheet URL": datasheet}


def resistor(name, value, size, code, height, power):
    fp = FOOTPRINTS[size]
    return record(name, "Thick film chip resistor %s 1%% %s %s" % (value, power, size), "Yageo",
                  ("YAG", "RES", "CHIP"), "RES", "Passives.SchLib", "R?", fp, code, height,
                  "Rev. 15", **{"Value": value, "Tolerance": "1%", "Rating": power,
                                "Component Note1": "Value:" + value,
                                "Component Note2": "Tolerance:1%",
                                "Component Note3": "Power:" + power,
                                # Switched off: the column right of "URL Doc Version Mismatch" is empty.
                                "Datasheet URL": "https://www.yageo.com/upload/media/product/"
                                                 "productsearch/datasheet/rchip/PYu-RC_Group_51_RoHS_L_12.pdf"})


def capacitor(name, brand, abbrev, value, voltage, dielectric, size, code, height, doc_revision):
    fp = FOOTPRINTS[size]
    return record(name, "Multilayer ceramic capacitor %s %s %s %s" % (value, voltage, dielectric, size),
                  brand, (abbrev, "CAP", "MLCC"), "CAP", "Passives.SchLib", "C?", fp, code, height,
                  doc_revision, **{"Value": value, "Tolerance": "10%", "Rating": voltage,
                                   "Component Note1": "Value:" + value,
                                   "Component Note2": "Voltage:" + voltage,
                                   "Component Note3": "Dielectric:" + dielectric})


def discretes_records():
    rows = [
        resistor("RC0402FR-0710KL", "10k", "0402", "RC0402", 0.40, "1/16W"),
        resistor("RC0402FR-07100KL", "100k", "0402", "RC0402", 0.40, "1/16W"),
        resistor("RC0402FR-071KL", "1k", "0402", "RC0402", 0.40, "1/16W"),
        resistor("RC0603FR-0710KL", "10k", "0603", "RC0603", 0.55, "1/10W"),
        resistor("RC0603FR-074K7L", "4.7k", "0603", "RC0603", 0.55, "1/10W"),
        resistor("RC0603FR-07100RL", "100R", "0603", "RC0603", 0.55, "1/10W"),
        resistor("RC0805FR-070RL", "0R", "0805", "RC0805", 0.60, "1/8W"),
        capacitor("CL05B104KO5NNNC", "Samsung Electro-Mechanics", "SEM", "100nF", "16V", "X7R",
                  "0402", "CL05", 0.55, "Rev. 2.3"),
        capacitor("GRM155R71H103KA88D", "Murata", "MUR", "10nF", "50V", "X7R",
                  "0402", "GRM15", 0.55, "Rev. 21"),
        capacitor("CL10A106KP8NNNC", "Samsung Electro-Mechanics", "SEM", "10uF", "10V", "X5R",
                  "0603", "CL10", 0.90, "Rev. 2.3"),
        capacitor("CL21A226MAQNNNE", "Samsung Electro-Mechanics", "SEM", "22uF", "25V", "X5R",
                  "0805", "CL21", 1.45, "Rev. 2.3"),
        record("1N4148W", "Switching diode 100 V 250 mA", "Nexperia", ("NEX", "DIO", "SWITCHING"),
               "DIODE", "Semiconductors.SchLib", "D?", FOOTPRINTS["SOD-123"], "SOD123", 1.35, "Rev. 7",
               **sim("General", "Diode", "D", "1N4148W", "{MODEL_PATH}\\Diodes\\1N4148W.mdl",
                     "(1:2),(2:1)", "@DESIGNATOR %2 %1 @MODEL", "Switching diode model",
                     **{"SIM Param. 1": "Area", "SIM Defaults": "f1:1"})),
        record("BAT54", "Schottky diode 30 V 200 mA", "Nexperia", ("NEX", "DIO", "SCHOTTKY"),
               "SCHOTTKY", "Semiconductors.SchLib", "D?", FOOTPRINTS["SOT-23"], "SOT23", 1.10, "Rev. 8",
               **sim("General", "Diode", "D", "BAT54", "{MODEL_PATH}\\Diodes\\BAT54.mdl",
                     "(1:1),(3:2)", "@DESIGNATOR %1 %3 @MODEL", "Schottky diode model")),
        record("2N7002", "N-channel MOSFET 60 V 300 mA", "Nexperia", ("NEX", "FET", "NCH"),
               "NMOS", "Semiconductors.SchLib", "Q?", FOOTPRINTS["SOT-23"], "SOT23", 1.10, "Rev. 9",
               **sim("Transistor", "MOSFET", "M", "2N7002", "{MODEL_PATH}\\Transistors\\2N7002.mdl",
                     "(3:1),(1:2),(2:3)", "@DESIGNATOR %3 %1 %2 %2 @MODEL", "Small-signal MOSFET model")),
        record("BZX84-C3V3", "Zener diode 3.3 V 250 mW", "Nexperia", ("NEX", "DIO", "ZENER"),
               "ZENER", "Semiconductors.SchLib", "D?", FOOTPRINTS["SOT-23"], "SOT23", 1.10, "Rev. 6"),
    ]
    return rows


def ti(url_part):
    return links("https://www.ti.com", "https://www.ti.com/lit/ds/symlink/%s.pdf" % url_part)


OPAMP_SIM = dict(prefix="X", port_map="(1:1),(2:2),(3:3),(4:4),(5:5),(6:6),(7:7),(8:8)",
                 netlist="@DESIGNATOR %1 %2 %3 %4 %5 %6 %7 %8 @MODEL")


def ics_records():
    soic8, sot5 = FOOTPRINTS["SOIC-8"], FOOTPRINTS["SOT-23-5"]
    qfn32 = FOOTPRINTS["QFN-32_5x5"]
    hand = FOOTPRINTS["SOIC-8-HS"]
    lm358_sim = sim("General", "Spice Subcircuit", OPAMP_SIM["prefix"], "LM358",
                    "{MODEL_PATH}\\OpAmps\\LM358.ckt", OPAMP_SIM["port_map"], OPAMP_SIM["netlist"],
                    "Dual op-amp macromodel")
    hand_soldering = {"Source Spreadsheet 2": "ICs Component Record.xls", "MFR PKG Code 2": "D0008A-HAND",
                      "PCB Name 2": hand.name, "PCB Library File 2": hand.library,
                      "PCB Description 2": hand.description, "IPC Standard 2": hand.ipc,
                      "Footprint 2 Checked": "Yes"}
    # Notes that end up on the symbol's pins: a description of pins 29 and
    # 20, and a pin parameter of pin 7.
    mcu_notes = {"Component Note1": "Pins:32 and exposed pad",
                 "SCH Note1": "$pd(29)External reset, active low",
                 "SCH Note2": "$pd(20)Analog reference voltage",
                 "SCH Note3": "$pp(7)Function:Crystal oscillator input"}
    rows = [
        record("LM358DR", "Dual operational amplifier, 3 V to 32 V", "Texas Instruments",
               ("TI", "AMP", "OPAMP"), "LM358", "Analog.SchLib", "U?", soic8, "D0008A", 1.75,
               "Rev. AD", **ti("lm358"), **lm358_sim, **hand_soldering),
        record("LM2904DR", "Dual operational amplifier, automotive temperature range",
               "Texas Instruments", ("TI", "AMP", "OPAMP"), "LM358", "Analog.SchLib", "U?", soic8,
               "D0008A", 1.75, "Rev. AD", **ti("lm2904"), **lm358_sim),
        record("NE555DR", "Precision timer", "Texas Instruments", ("TI", "TIM", ""), "NE555",
               "Analog.SchLib", "U?", soic8, "D0008A", 1.75, "Rev. J", **ti("ne555")),
        record("LMV321IDBVR", "Single low-voltage rail-to-rail output op-amp", "Texas Instruments",
               ("TI", "AMP", "OPAMP"), "LMV321", "Analog.SchLib", "U?", sot5, "DBV0005A", 1.45,
               "Rev. V", **ti("lmv321"),
               **sim("General", "Spice Subcircuit", "X", "LMV321", "{MODEL_PATH}\\OpAmps\\LMV321.ckt",
                     "(1:1),(2:2),(3:3),(4:4),(5:5)", "@DESIGNATOR %1 %2 %3 %4 %5 @MODEL",
                     "Single op-amp macromodel")),
        record("MCP6001T-I/OT", "Single 1 MHz low-power op-amp", "Microchip",
               ("MCHP", "AMP", "OPAMP"), "MCP6001", "Analog.SchLib", "U?", sot5, "OT", 1.45, "Rev. L",
               **links("https://www.microchip.com", "https://www.microchip.com/en-us/product/MCP6001")),
        record("TLV75533PDBVR", "500 mA low-dropout regulator, 3.3 V", "Texas Instruments",
               ("TI", "PWR", "LDO"), "TLV755P", "Analog.SchLib", "U?", sot5, "DBV0005A", 1.45,
               "Rev. D", **ti("tlv755p")),
        record("TLV75518PDBVR", "500 mA low-dropout regulator, 1.8 V", "Texas Instruments",
               ("TI", "PWR", "LDO"), "TLV755P", "Analog.SchLib", "U?", sot5, "DBV0005A", 1.45,
               "Rev. D", **ti("tlv755p")),
        record("SN74LVC1G04DBVR", "Single inverter gate, 1.65 V to 5.5 V", "Texas Instruments",
               ("TI", "LOG", "LVC"), "74LVC1G04", "Digital.SchLib", "U?", sot5, "DBV0005A", 1.45,
               "Rev. AB", **ti("sn74lvc1g04"),
               **sim("Digital", "Generic Editor", "A", "74LVC1G04",
                     "{MODEL_PATH}\\Digital\\74LVC1G04.mdl", "(2:A),(4:Y),(5:VCC),(3:GND)",
                     "@DESIGNATOR %5 %3 %2 %4 @MODEL", "LVC single inverter, digital model"),
               **{"SI Name": "SN74LVC1G04", "SI Description": "IBIS model of the LVC inverter",
                  "SI Type": "IC", "SI Technology": "LVC", "SI Present": "Yes", "SI Checked": "Yes"}),
        record("ATMEGA328P-MU", "8-bit AVR microcontroller, 32 KB flash, 20 MHz", "Microchip",
               ("MCHP", "MCU", "AVR"), "ATMEGA328P-MU", "Digital.SchLib", "U?", qfn32, "32M1-A", 1.0,
               "Rev. C", **mcu_notes,
               **links("https://www.microchip.com",
                       "Product page|https://www.microchip.com/en-us/product/ATmega328P")),
        record("ATMEGA168PA-MU", "8-bit AVR microcontroller, 16 KB flash, 20 MHz", "Microchip",
               ("MCHP", "MCU", "AVR"), "ATMEGA328P-MU", "Digital.SchLib", "U?", qfn32, "32M1-A", 1.0,
               "Rev. C", **mcu_notes,
               **links("https://www.microchip.com",
                       "Product page|https://www.microchip.com/en-us/product/ATmega168PA")),
        record("LM1117MPX-3.3", "800 mA low-dropout regulator, 3.3 V", "Texas Instruments",
               ("TI", "PWR", "LDO"), "LM1117", "Linear Regulators.SchLib", "U?", MISSING_FOOTPRINT,
               "DCY0004A", 1.80, "Rev. Q", **ti("lm1117")),
    ]
    return rows


FPGA_PINS = {
    1: ("VCCIO_2", "power"), 2: ("IOB_6a", "io"), 3: ("IOB_9b", "io"), 4: ("IOB_8a", "io"),
    5: ("VCC", "power"), 6: ("IOB_13b", "io"), 7: ("CDONE", "io"), 8: ("CRESET_B", "input"),
    9: ("IOB_16a", "io"), 10: ("IOB_18a", "io"), 11: ("IOB_20a", "io"), 12: ("IOB_22b", "io"),
    13: ("IOB_24a", "io"), 14: ("IOB_32a_SPI_SO", "io"), 15: ("IOB_34a_SPI_SCK", "io"),
    16: ("IOB_35b_SPI_SS", "io"), 17: ("IOB_33b_SPI_SI", "io"), 18: ("IOB_31b", "io"),
    19: ("IOB_29b", "io"), 20: ("IOB_25b_G3", "io"), 21: ("IOB_23b", "io"),
    22: ("SPI_VCCIO1", "power"), 23: ("IOT_37a", "io"), 24: ("VPP_2V5", "power"),
    25: ("IOT_36b", "io"), 26: ("IOT_39a", "io"), 27: ("IOT_38b", "io"), 28: ("IOT_41a", "io"),
    29: ("VCCPLL", "power"), 30: ("VCC", "power"), 31: ("IOT_42b", "io"), 32: ("IOT_43a", "io"),
    33: ("VCCIO_0", "power"), 34: ("IOT_44b", "io"), 35: ("IOT_46b_G0", "io"),
    36: ("IOT_48b", "io"), 37: ("IOT_45a_G1", "io"), 38: ("IOT_50b", "io"),
    39: ("RGB0", "open collector"), 40: ("RGB1", "open collector"), 41: ("RGB2", "open collector"),
    42: ("IOT_51a", "io"), 43: ("IOT_49a", "io"), 44: ("IOB_3b_G6", "io"), 45: ("IOB_5b", "io"),
    46: ("IOB_0a", "io"), 47: ("IOB_2a", "io"), 48: ("IOB_4a", "io"), 49: ("GND", "power"),
}

FPGA_PARTS = [("ICE40UP5K-SG48I", "iCE40 UltraPlus FPGA, 5280 LUTs, 1 Mbit SPRAM, QFN-48"),
              ("ICE40UP3K-SG48I", "iCE40 UltraPlus FPGA, 2800 LUTs, 1 Mbit SPRAM, QFN-48")]


def fpga_records():
    """FPGA rows: the symbol carries the part's name, column P lists further
    names for it. The main footprint is filled too, so the workbook also
    publishes cleanly when it is read as a PCB workbook."""
    qfn48 = FOOTPRINTS["QFN-48_7x7"]
    rows = []
    for name, description in FPGA_PARTS:
        base = name.split("-")[0]
        rows.append(record(name, description, "Lattice Semiconductor", ("LAT", "FPGA", "ICE40"),
                           name, "Lattice FPGA.SchLib", "U?", qfn48, "SG48", 1.0, "Rev. 1.9",
                           **{"FPGA Symbols": "Aliases=%s,%s-SG48ITR" % (base, base),
                              "Component Note1": "Speed grade:Standard",
                              **links("https://www.latticesemi.com",
                                      "Family data sheet|https://www.latticesemi.com/iCE40UltraPlus")}))
    return rows


# ---------------------------------------------------------------- schematic symbols

def rect(x1, y1, x2, y2):
    return {"kind": "rectangle", "x1": x1, "y1": y1, "x2": x2, "y2": y2, "lineWidth": 1, "filled": True}


def line(x1, y1, x2, y2):
    return {"kind": "line", "x1": x1, "y1": y1, "x2": x2, "y2": y2, "lineWidth": 1}


def polyline(*points):
    return {"kind": "polyline", "points": [{"x": x, "y": y} for x, y in points], "lineWidth": 1}


def arc(x, y, radius, start=0, end=360):
    return {"kind": "arc", "x": x, "y": y, "radius": radius, "startAngle": start,
            "endAngle": end, "lineWidth": 1}


def text(x, y, value):
    return {"kind": "text", "x": x, "y": y, "text": value}


# Orientation counts quarter turns from pointing right (0 right, 1 up, 2 left,
# 3 down); x/y is where the pin meets the body, in 1/100 inch.
def pin(designator, name, x, y, orientation, electrical="passive", length=30, description=""):
    return {"designator": designator, "name": name, "description": description, "x": x, "y": y,
            "length": length, "orientation": orientation, "electrical": electrical, "parameters": []}


def param(name, value, hidden=True):
    return {"name": name, "text": value, "hidden": hidden, "valueType": 0, "state": 0}


def symbol(name, description, designator, pins, graphics, parameters=(), comment="*"):
    return {"name": name, "aliases": [], "description": description, "sheetPartFileName": "",
            "designator": {"text": designator, "hidden": False},
            "comment": {"text": comment, "hidden": True}, "state": 0,
            "parameters": list(parameters), "pins": pins, "implementations": [],
            "graphics": graphics}


def box_symbol(name, description, left, right, top=(), bottom=(), width=160):
    """A rectangle with pins on its sides, 10 (0.1 inch) apart.
    Sides are lists of (designator, name, electrical)."""
    rows = max(len(left), len(right), 1)
    height = rows * 10 + 10
    pins = []
    for i, (d, n, e) in enumerate(left):
        pins.append(pin(d, n, 0, -10 - 10 * i, 2, e))
    for i, (d, n, e) in enumerate(right):
        pins.append(pin(d, n, width, -10 - 10 * i, 0, e))
    for i, (d, n, e) in enumerate(top):
        pins.append(pin(d, n, 20 + 20 * i, 0, 1, e))
    for i, (d, n, e) in enumerate(bottom):
        pins.append(pin(d, n, 20 + 20 * i, -height, 3, e))
    return symbol(name, description, "U?", pins, [rect(0, 0, width, -height)])


def opamp_triangle(x, y):
    return polyline((x, y + 20), (x, y - 20), (x + 40, y), (x, y + 20))


def passives_library():
    res = symbol("RES", "Resistor", "R?",
                 [pin("1", "1", -20, 0, 2, length=10), pin("2", "2", 20, 0, 0, length=10)],
                 [rect(-20, 4, 20, -4)], [param("Value", "*", hidden=False)])
    cap = symbol("CAP", "Capacitor, non-polarised", "C?",
                 [pin("1", "1", -3, 0, 2, length=17), pin("2", "2", 3, 0, 0, length=17)],
                 [line(-3, 8, -3, -8), line(3, 8, 3, -8)], [param("Value", "*", hidden=False)])
    return [res, cap]


def semiconductors_library():
    diode = symbol("DIODE", "Diode, pin 1 cathode", "D?",
                   [pin("1", "K", 5, 0, 0, length=15), pin("2", "A", -5, 0, 2, length=15)],
                   [polyline((-5, 5), (5, 0), (-5, -5), (-5, 5)), line(5, 5, 5, -5)])
    schottky = symbol("SCHOTTKY", "Schottky diode in SOT-23, pin 1 anode, pin 3 cathode", "D?",
                      [pin("1", "A", -5, 0, 2, length=15), pin("3", "K", 5, 0, 0, length=15)],
                      [polyline((-5, 5), (5, 0), (-5, -5), (-5, 5)),
                       polyline((3, 3), (3, 5), (5, 5), (5, -5), (7, -5), (7, -3))])
    nmos = symbol("NMOS", "N-channel enhancement MOSFET", "Q?",
                  [pin("1", "G", -10, -10, 2, "input", length=20), pin("2", "S", 10, -20, 3, length=10),
                   pin("3", "D", 10, 0, 1, length=10)],
                  [line(-10, -10, -6, -10), line(-6, 0, -6, -20), line(-3, 2, -3, -22),
                   line(-3, 0, 10, 0), line(-3, -20, 10, -20), polyline((-3, -10), (10, -10), (10, -20)),
                   polyline((0, -8), (-3, -10), (0, -12))])
    return [diode, schottky, nmos]


def analog_library():
    lm358 = box_symbol("LM358", "Dual operational amplifier, SOIC-8 pinout",
                       [("3", "IN1+", "input"), ("2", "IN1-", "input"), ("5", "IN2+", "input"),
                        ("6", "IN2-", "input")],
                       [("1", "OUT1", "output"), ("7", "OUT2", "output")],
                       top=[("8", "V+", "power")], bottom=[("4", "GND", "power")], width=100)
    lm358["graphics"] += [opamp_triangle(30, -20), opamp_triangle(30, -40)]
    ne555 = box_symbol("NE555", "Precision timer, SOIC-8 pinout",
                       [("2", "TRIG", "input"), ("6", "THRES", "input"), ("5", "CONT", "input"),
                        ("4", "RESET", "input")],
                       [("3", "OUT", "output"), ("7", "DISCH", "open collector")],
                       top=[("8", "VCC", "power")], bottom=[("1", "GND", "power")], width=100)

    def single_opamp(name, description, plus, minus, out, vpos, vneg):
        pins = [pin(plus[0], plus[1], 0, 10, 2, "input", length=20),
                pin(minus[0], minus[1], 0, -10, 2, "input", length=20),
                pin(out[0], out[1], 40, 0, 0, "output", length=20),
                pin(vpos[0], vpos[1], 20, 10, 1, "power", length=20),
                pin(vneg[0], vneg[1], 20, -10, 3, "power", length=20)]
        graphics = [opamp_triangle(0, 0), text(4, 10, "+"), text(4, -10, "-")]
        return symbol(name, description, "U?", pins, graphics)

    lmv321 = single_opamp("LMV321", "Single op-amp, SOT-23-5 DBV pinout",
                          ("1", "IN+"), ("3", "IN-"), ("4", "OUT"), ("5", "V+"), ("2", "V-"))
    mcp6001 = single_opamp("MCP6001", "Single op-amp, SOT-23-5 OT pinout",
                           ("3", "VIN+"), ("4", "VIN-"), ("1", "VOUT"), ("5", "VDD"), ("2", "VSS"))
    ldo = box_symbol("TLV755P", "Low-dropout regulator with enable, SOT-23-5 pinout",
                     [("1", "IN", "power"), ("3", "EN", "input")],
                     [("5", "OUT", "power"), ("4", "NC", "passive")],
                     bottom=[("2", "GND", "power")], width=80)
    return [lm358, ne555, lmv321, mcp6001, ldo]


def digital_library():
    inverter = symbol("74LVC1G04", "Single inverter, SOT-23-5 pinout", "U?",
                      [pin("2", "A", 0, 0, 2, "input", length=20),
                       pin("4", "Y", 40, 0, 0, "output", length=20),
                       pin("5", "VCC", 15, 8, 1, "power", length=22),
                       pin("3", "GND", 15, -8, 3, "power", length=22),
                       pin("1", "NC", 0, -20, 2, "passive", length=20)],
                      [polyline((0, 15), (0, -15), (32, 0), (0, 15)), arc(36, 0, 4)])
    names = {1: "PD3/INT1", 2: "PD4/T0", 3: "GND", 4: "VCC", 5: "GND", 6: "VCC", 7: "PB6/XTAL1",
             8: "PB7/XTAL2", 9: "PD5/T1", 10: "PD6/AIN0", 11: "PD7/AIN1", 12: "PB0/ICP1",
             13: "PB1/OC1A", 14: "PB2/SS", 15: "PB3/MOSI", 16: "PB4/MISO", 17: "PB5/SCK",
             18: "AVCC", 19: "ADC6", 20: "AREF", 21: "GND", 22: "ADC7", 23: "PC0/ADC0",
             24: "PC1/ADC1", 25: "PC2/ADC2", 26: "PC3/ADC3", 27: "PC4/ADC4/SDA", 28: "PC5/ADC5/SCL",
             29: "PC6/RESET", 30: "PD0/RXD", 31: "PD1/TXD", 32: "PD2/INT0", 33: "EP"}
    power = {"GND", "VCC", "AVCC", "EP"}

    def side(numbers, electrical="io"):
        return [(str(n), names[n], "power" if names[n] in power else electrical) for n in numbers]

    mcu = box_symbol("ATMEGA328P-MU", "8-bit AVR microcontroller, 32-pad VQFN pinout",
                     side([29, 7, 8, 20, 19, 22, 30, 31, 32, 1, 2, 9, 10, 11]),
                     side([12, 13, 14, 15, 16, 17, 23, 24, 25, 26, 27, 28]),
                     top=side([4, 6, 18]), bottom=side([3, 5, 21, 33]), width=200)
    for p in mcu["pins"]:
        if p["designator"] in ("19", "20", "22"):
            p["electrical"] = "input"
    return [inverter, mcu]


def fpga_library():
    symbols = []
    for name, description in FPGA_PARTS:
        left = [(str(n), FPGA_PINS[n][0], FPGA_PINS[n][1]) for n in sorted(FPGA_PINS)
                if FPGA_PINS[n][0].startswith("IOB") or FPGA_PINS[n][0] in ("CDONE", "CRESET_B")]
        right = [(str(n), FPGA_PINS[n][0], FPGA_PINS[n][1]) for n in sorted(FPGA_PINS)
                 if FPGA_PINS[n][0].startswith("IOT") or FPGA_PINS[n][0].startswith("RGB")]
        top = [(str(n), FPGA_PINS[n][0], "power") for n in sorted(FPGA_PINS)
               if FPGA_PINS[n][1] == "power" and FPGA_PINS[n][0] != "GND"]
        bottom = [("49", "GND", "power")]
        symbols.append(box_symbol(name, description, left, right, top, bottom, width=300))
    return symbols


def regulators_library():
    return [box_symbol("LM1117", "800 mA low-dropout regulator, SOT-223 pinout (tab = OUT)",
                       [("3", "IN", "power")], [("2", "OUT", "power"), ("4", "TAB", "power")],
                       bottom=[("1", "GND/ADJ", "power")], width=80)]


# ---------------------------------------------------------------- PCB footprints

def pcb_line(layer, x1, y1, x2, y2, width):
    return {"kind": "line", "layer": layer, "x1": coord(x1), "y1": coord(y1), "x2": coord(x2),
            "y2": coord(y2), "width": coord(width)}


def outline(layer, half_x, half_y, width):
    corners = [(-half_x, half_y), (half_x, half_y), (half_x, -half_y), (-half_x, -half_y)]
    return [pcb_line(layer, *corners[i], *corners[(i + 1) % 4], width) for i in range(4)]


def footprint_json(fp, height):
    body_x, body_y = fp.body
    pads = [{"designator": d, "x": coord(x), "y": coord(y), "sizeX": coord(sx), "sizeY": coord(sy),
             "shape": "rect", "layer": "top", "hole": 0} for d, x, y, sx, sy in fp.pads]
    reach_x = max(abs(x) + sx / 2 for _, x, _, sx, _ in fp.pads)
    reach_y = max(abs(y) + sy / 2 for _, _, y, _, sy in fp.pads)
    silk_x, silk_y = body_x / 2 + 0.1, max(body_y / 2 + 0.1, reach_y + 0.15)
    primitives = outline("mechanical13", body_x / 2, body_y / 2, 0.1)   # assembly outline
    primitives += outline("mechanical15", max(reach_x, body_x / 2) + 0.25,
                          max(reach_y, body_y / 2) + 0.25, 0.05)       # courtyard
    if len(fp.pads) > 2:
        # Silkscreen edges clear of the pads and a pin-1 dot left of pad 1.
        _, first_x, first_y, first_sx, _ = fp.pads[0]
        primitives += [pcb_line("overlay", -silk_x, silk_y, silk_x, silk_y, 0.12),
                       pcb_line("overlay", -silk_x, -silk_y, silk_x, -silk_y, 0.12),
                       {"kind": "arc", "layer": "overlay", "x": coord(first_x - first_sx / 2 - 0.3),
                        "y": coord(first_y), "radius": coord(0.1), "startAngle": 0,
                        "endAngle": 360, "width": coord(0.2)}]
    else:
        primitives += [pcb_line("overlay", -0.1, silk_y, 0.1, silk_y, 0.12),
                       pcb_line("overlay", -0.1, -silk_y, 0.1, -silk_y, 0.12)]
    primitives.append({"kind": "text", "layer": "overlay", "x": 0, "y": coord(reach_y + 0.8),
                       "text": ".Designator", "height": coord(0.8), "width": coord(0.12)})
    return {"name": fp.name, "description": fp.description, "height": coord(height),
            "pads": pads, "bodies": [{"identifier": fp.model3d, "height": coord(height), "standoff": 0}],
            "primitives": primitives}


# Body heights of the source libraries; the workbooks' heights are applied
# to the working copies when a workbook is published.
FOOTPRINT_HEIGHTS = {"0402": 0.55, "0603": 0.90, "0805": 1.45, "SOD-123": 1.35, "SOT-23": 1.10,
                     "SOT-23-5": 1.45, "SOIC-8": 1.75, "SOIC-8-HS": 1.75, "QFN-32_5x5": 1.0,
                     "QFN-48_7x7": 1.0}


# ---------------------------------------------------------------- files

def write_json(relative, document):
    path = os.path.join(ROOT, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write(json.dumps(document, indent=2, ensure_ascii=False) + "\n")


def write_text(relative, content):
    path = os.path.join(ROOT, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write(content)


# Library files below the component-system folder and what they hold.
SCHEMATIC_LIBRARIES = {
    "Schematic/Passives.SchLib": passives_library,
    "Schematic/Semiconductors.SchLib": semiconductors_library,
    "Schematic/Analog.SchLib": analog_library,
    "Schematic/Digital.SchLib": digital_library,
    "Schematic/Lattice FPGA.SchLib": fpga_library,
    # In a sub-folder: found when a workbook is published, but every record
    # naming it is warned about that.
    "Schematic/Power/Linear Regulators.SchLib": regulators_library,
}
PCB_LIBRARIES = ("Discretes.PcbLib", "ICs.PcbLib")
LIBRARIES_3D = ("Discretes.PCB3DLib", "ICs.PCB3DLib")


def write_schematic_libraries():
    for relative, components in SCHEMATIC_LIBRARIES.items():
        write_json(relative, {"format": "quorhost.SchLib", "version": 1, "components": components()})


def write_pcb_libraries():
    for library in PCB_LIBRARIES:
        footprints = [footprint_json(fp, FOOTPRINT_HEIGHTS[fp.name])
                      for fp in FOOTPRINTS.values() if fp.library == library]
        write_json("Footprint/" + library, {"format": "quorhost.PcbLib", "version": 1,
                                            "footprints": footprints})


def models_3d(library):
    """One model per name: footprints that share a body share its model."""
    models = {}
    for fp in list(FOOTPRINTS.values()) + [MISSING_FOOTPRINT]:
        if fp.library3d == library and fp.model3d not in models:
            models[fp.model3d] = {"name": fp.model3d, "shape": "extruded box", "sizeX": fp.body[0],
                                  "sizeY": fp.body[1], "height": FOOTPRINT_HEIGHTS.get(fp.name, 1.8)}
    return list(models.values())


def write_3d_libraries():
    for library in LIBRARIES_3D:
        write_json("PCB3D/" + library, {
            "description": "3D models of the example component system (millimetres); "
                           "copied whole when a package is published",
            "models": models_3d(library)})


SIM_FILES = {
    "SIM Model/Diodes/1N4148W.mdl": """\
* 1N4148W switching diode
* Example model of the QuorLibMaker component system; use the vendor model for design work.
.MODEL 1N4148W D(IS=2.52N RS=0.568 N=1.752 CJO=4P M=0.4 VJ=0.75
+ TT=20N BV=100 IBV=100U)
""",
    "SIM Model/Diodes/BAT54.mdl": """\
* BAT54 Schottky barrier diode
* Example model of the QuorLibMaker component system; use the vendor model for design work.
.MODEL BAT54 D(IS=2E-7 RS=1.9 N=1.04 CJO=10P M=0.33 VJ=0.35
+ BV=30 IBV=2U EG=0.69 XTI=2 TT=5N)
""",
    "SIM Model/Transistors/2N7002.mdl": """\
* 2N7002 N-channel enhancement MOSFET, level 1
* Example model of the QuorLibMaker component system; use the vendor model for design work.
.MODEL 2N7002 NMOS(LEVEL=1 VTO=2.1 KP=0.12 LAMBDA=0.01 RD=1.2 RS=0.6
+ CGSO=25P CGDO=6P CBD=20P)
""",
    "SIM Model/OpAmps/LM358.ckt": """\
* LM358 dual operational amplifier, behavioural macromodel
* Example model of the QuorLibMaker component system; use the vendor model for design work.
* DC gain 100 dB, gain-bandwidth 1 MHz, output clamped to the supply rails.
*
* Nodes in package pin order: OUT1 IN1- IN1+ GND IN2+ IN2- OUT2 V+
.SUBCKT LM358 1 2 3 4 5 6 7 8
XA 3 2 8 4 1 LM358_AMP
XB 5 6 8 4 7 LM358_AMP
.ENDS LM358
*
* One amplifier: IN+ IN- V+ V- OUT
.SUBCKT LM358_AMP INP INN VP VN OUT
RIN INP INN 10MEG
EGAIN 10 0 INP INN 1E5
RPOLE 10 11 1K
CPOLE 11 0 15.9U
EBUF 12 0 11 0 1
ROUT 12 OUT 50
DHI OUT VP DCLAMP
DLO VN OUT DCLAMP
.MODEL DCLAMP D(IS=1E-14 N=1)
.ENDS LM358_AMP
""",
    "SIM Model/OpAmps/LMV321.ckt": """\
* LMV321 single low-voltage op-amp, behavioural macromodel
* Example model of the QuorLibMaker component system; use the vendor model for design work.
*
* Nodes in package pin order: IN+ V- IN- OUT V+
.SUBCKT LMV321 1 2 3 4 5
RIN 1 3 10MEG
EGAIN 10 0 1 3 1E5
RPOLE 10 11 1K
CPOLE 11 0 15.9U
EBUF 12 0 11 0 1
ROUT 12 4 20
DHI 4 5 DCLAMP
DLO 2 4 DCLAMP
.MODEL DCLAMP D(IS=1E-14 N=1)
.ENDS LMV321
""",
    "SIM Model/Digital/74LVC1G04.mdl": """\
* SN74LVC1G04 single inverter, digital model
* The behaviour lives in the SimCode file named below.
.MODEL 74LVC1G04 XSIMCODE(FILE="{MODEL_PATH}LVC.scb" FUNC=LVC1G04
+ {MNTYMX})
""",
    "SIM Model/LVC.scb": """\
* LVC.scb: SimCode source of the single-gate LVC parts of the example
* component system (1.65 V to 5.5 V, typical delays at 3.3 V).

#LVC1G04 source

INPUTS VCC, GND, A_IN;
OUTPUTS VCC_LD, A_LD, Y_OUT;
INTEGERS tblIndex;
REALS TP_LH, TP_HL;

VCC_LD = 0.0;
A_LD = 5.0e-6;

TP_LH = 3.1n;
TP_HL = 3.1n;

STATE_BIT_TABLE 2:
A_IN  Y_OUT
0     1
1     0;

tblIndex = TABLE 1 A_IN;
DELAY Y_OUT = CASE (TRAN_LH) : TP_LH
              CASE (TRAN_HL) : TP_HL
              END;
EXIT;
""",
}


def write_sim_models():
    for relative, content in SIM_FILES.items():
        write_text(relative, content)


# ---------------------------------------------------------------- consistency

def symbol_names(relative):
    return {c["name"] for c in SCHEMATIC_LIBRARIES[relative]()}


def sim_file(location):
    """The SIM Model file a location names, relative to the component system."""
    rest = location[len("{MODEL_PATH}"):] if location.upper().startswith("{MODEL_PATH}") else location
    return "SIM Model/" + rest.replace("\\", "/").lstrip("/")


def simcode_files(relative):
    statements = SIM_FILES[relative].replace("\n+", " ").splitlines()
    return [sim_file(m.split('"')[1]) for m in statements
            if m.upper().startswith(".MODEL") and "XSIMCODE" in m.upper() and 'FILE="' in m.upper()]


def row_problems(row):
    """What would keep a row from publishing cleanly, read as a PCB record
    with either package codes or footprint names."""
    found = []
    library = "Schematic/" + row["Schematic Library"]
    if library not in SCHEMATIC_LIBRARIES:
        found.append("schematic library not directly in Schematic/")
    holders = [lib for lib in SCHEMATIC_LIBRARIES
               if lib.endswith("/" + row["Schematic Library"]) and row["Schematic Symbol"] in symbol_names(lib)]
    if len(holders) != 1:
        found.append("symbol %s not in %s" % (row["Schematic Symbol"], row["Schematic Library"]))
    fp = FOOTPRINTS.get(row["PCB Name 1"])
    if not fp or fp.library != row["PCB Library File 1"] or not row.get("MRF PKG Code 1"):
        found.append("footprint %s not in %s" % (row["PCB Name 1"], row["PCB Library File 1"]))
    if row["PCB3D Library File"] not in LIBRARIES_3D or row["PCB3D Name"] not in \
            {m["name"] for m in models_3d(row["PCB3D Library File"])}:
        found.append("3D model missing")
    if "SIM Name" in row:
        model = sim_file(row["SIM Location"])
        if model not in SIM_FILES or os.path.splitext(os.path.basename(model))[0] != row["SIM Name"] \
                or "@MODEL" not in row["Netlist"] or not row["Spice Prefix"]:
            found.append("simulation model missing")
        elif any(f not in SIM_FILES for f in simcode_files(model)):
            found.append("simcode file missing")
    if "Links Enabled" in row and row["Datasheet URL"].split("|")[0].strip() == "" \
            and "|" in row["Datasheet URL"]:
        found.append("datasheet link without description")
    return found


def pins_fit_pads(row):
    """Every pin of the row's symbol lands on a pad of its footprints."""
    library = SCHEMATIC_LIBRARIES["Schematic/" + row["Schematic Library"]]()
    pins = {p["designator"] for c in library if c["name"] == row["Schematic Symbol"] for p in c["pins"]}
    footprints = [FOOTPRINTS[row[key]] for key in ("PCB Name 1", "PCB Name 2") if key in row]
    return all(pins <= {pad[0] for pad in fp.pads} for fp in footprints)


def check(workbooks):
    """Every row is good except the broken ones, and each manufacturer
    package code stands for one footprint."""
    for name, rows in workbooks.items():
        codes = {}
        for row in rows:
            pairs = [(row["MRF PKG Code 1"], row["PCB Name 1"])]
            if "PCB Name 2" in row:
                pairs.append((row["MFR PKG Code 2"], row["PCB Name 2"]))
            for code, footprint in pairs:
                if codes.setdefault(code, footprint) != footprint:
                    raise SystemExit("%s: code %s stands for %s and %s" % (name, code, codes[code], footprint))
            found = row_problems(row)
            if not found and not pins_fit_pads(row):
                raise SystemExit("%s: row %s: symbol pins without pads" % (name, row["Component Name"]))
            broken = row["Component Name"] in BROKEN_ROWS
            if bool(found) != broken:
                raise SystemExit("%s: row %s: %s" % (name, row["Component Name"], found or "not broken"))


def sot223():
    return [("1", -3.15, 2.3, 2.0, 1.5), ("2", -3.15, 0, 2.0, 1.5), ("3", -3.15, -2.3, 2.0, 1.5),
            ("4", 3.15, 0, 2.0, 3.8)]


def zener_symbol():
    return symbol("ZENER", "Zener diode in SOT-23, pin 1 anode, pin 3 cathode", "D?",
                  [pin("1", "A", -5, 0, 2, length=15), pin("3", "K", 5, 0, 0, length=15)],
                  [polyline((-5, 5), (5, 0), (-5, -5), (-5, 5)), polyline((3, -5), (5, -5), (5, 5), (7, 5))])


def repair():
    """What the librarian does about the broken rows: draws the zener symbol,
    adds the SOT-223 footprint, and moves the regulator library out of its
    sub-folder."""
    global ROOT
    ROOT = os.path.abspath(sys.argv[2])
    MISSING_FOOTPRINT.pads = sot223()
    FOOTPRINTS[MISSING_FOOTPRINT.name] = MISSING_FOOTPRINT
    FOOTPRINT_HEIGHTS[MISSING_FOOTPRINT.name] = 1.8
    SCHEMATIC_LIBRARIES["Schematic/Semiconductors.SchLib"] = lambda: semiconductors_library() + [zener_symbol()]
    SCHEMATIC_LIBRARIES["Schematic/Linear Regulators.SchLib"] = \
        SCHEMATIC_LIBRARIES.pop("Schematic/Power/Linear Regulators.SchLib")
    BROKEN_ROWS.clear()


def main():
    if sys.argv[1:2] == ["--repaired"] and len(sys.argv) == 3:
        repair()
    elif len(sys.argv) != 1:
        raise SystemExit("usage: make_example.py [--repaired DIR]")
    # The generated folders are rewritten whole, so nothing stale survives.
    for folder in ("Component Record", "Schematic", "Footprint", "SIM Model", "PCB3D"):
        shutil.rmtree(os.path.join(ROOT, folder), ignore_errors=True)
    os.makedirs(os.path.join(ROOT, "Component Record", "FPGA"))
    discretes, ics = discretes_records(), ics_records()
    obsolete = [row for row in discretes + ics if row["Component Name"] in OBSOLETE_ROWS]
    workbooks = {
        "Discretes Component Record.xls": ("Discretes: resistors, capacitors, diodes, MOSFETs",
                                           [row for row in discretes if row not in obsolete]),
        "ICs Component Record.xls": ("ICs: amplifiers, timers, regulators, logic, MCUs",
                                     [row for row in ics if row not in obsolete]),
        "Obsolete Parts Component Record.xls": ("Obsolete parts: rows waiting for their sources", obsolete),
        # Read by column position, so it lives apart from the PCB workbooks.
        "FPGA/Lattice iCE40 Component Record.xls": ("FPGA: Lattice iCE40 UltraPlus", fpga_records()),
    }
    check({name: rows for name, (_, rows) in workbooks.items()})
    for name, (title, rows) in workbooks.items():
        write_workbook(name, title, rows)
    write_schematic_libraries()
    write_pcb_libraries()
    write_3d_libraries()
    write_sim_models()


if __name__ == "__main__":
    main()
