"""Writes the record workbooks of the KiCad example: real parts whose
symbols and footprints come from KiCad's own libraries (Debian's
kicad-symbols and kicad-footprints), one workbook that publishes and one
holding the rows that are wrong on purpose.

Run with Debian's python3-openpyxl:  /usr/bin/python3 examples/kicad/make_kicad_workbooks.py
The workbooks are committed, so publishing the example needs no Python.
"""
import datetime
import os
import sys

import openpyxl
from openpyxl.styles import Font

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from record_layout import LAYOUT  # noqa: E402

PUBLISHED = "12-Mar-2024"
REVISION = "Created 10-Jan-2023: Imported from the KiCad libraries Modified 12-Mar-2024: Heights checked"
PUBLISHER = "A. Librarian"

# Columns found by their distance from a header, as in the main example.
MARKERS = {"Links Enabled": 209, "Value": 4, "Tolerance": 5, "Rating": 6}
COLUMNS = dict(LAYOUT, **MARKERS)


def record(name, description, brand, abbrev, symbol, sch_library, designator, footprint,
           pcb_library, height, **extra):
    manufacturer, klass, subclass = abbrev
    row = {
        "Component Name": name, "Component Description": description,
        "Brand / Manufacturer": brand, "Document Revision": "Rev. A",
        "Package Document Revision": "Rev. A",
        "Manufacturer Package Reference": footprint, "Default Designator": designator,
        "Schematic Symbol": symbol, "Schematic Library": sch_library,
        "Package Description": footprint,
        "PCB Name 1": footprint, "PCB Library File 1": pcb_library, "MRF PKG Code 1": footprint,
        "PCB Description 1": footprint, "Max Height (mm)": height,
        "Footprint Created": "10-Jan-2023", "Footprint Revised": "12-Mar-2024",
        "Published": PUBLISHED, "Revision": REVISION, "Publisher": PUBLISHER,
        "Manufacturer Abbrev.": manufacturer, "Class Abbrev.": klass, "Sub-Class Abbrev.": subclass,
    }
    row.update(extra)
    return row


def chip(name, kind, value, size, metric, height, brand="Yageo", abbrev="YAG"):
    symbol, prefix, library, klass = {"R": ("R", "R", "Resistor_SMD", "RES"),
                                      "C": ("C", "C", "Capacitor_SMD", "CAP")}[kind]
    footprint = "%s_%s_%sMetric" % (prefix, size, metric)
    return record(name, "%s %s %s" % ("Chip resistor" if kind == "R" else "MLCC", value, size),
                  brand, (abbrev, klass, "CHIP"), symbol, "Device.SchLib", prefix + "?", footprint,
                  library + ".PcbLib", height, Value=value)


GOOD_ROWS = [
    chip("RC0603FR-0710KL", "R", "10k", "0603", "1608", 0.45),
    chip("RC0603FR-071KL", "R", "1k", "0603", "1608", 0.45),
    chip("RC0805FR-07100RL", "R", "100R", "0805", "2012", 0.5),
    chip("CL10B104KB8NNNC", "C", "100nF", "0603", "1608", 0.8, "Samsung", "SAM"),
    chip("CL21A106KAYNNNE", "C", "10uF", "0805", "2012", 1.25, "Samsung", "SAM"),
    record("150080RS75000", "Red LED 0805", "Wurth Elektronik", ("WE", "LED", "SMD"), "LED",
           "Device.SchLib", "D?", "LED_0805_2012Metric", "LED_SMD.PcbLib", 0.8),
    record("BAT54W", "Schottky diode 30 V SOD-123", "Nexperia", ("NXP", "DIO", "SCHOTTKY"), "D_Schottky",
           "Device.SchLib", "D?", "D_SOD-123", "Diode_SMD.PcbLib", 1.1),
    record("2N7002", "N-channel MOSFET 60 V SOT-23", "Nexperia", ("NXP", "FET", "NMOS"), "Q_NMOS_GSD",
           "Device.SchLib", "Q?", "SOT-23", "Package_TO_SOT_SMD.PcbLib", 1.1),
    record("LM358DR", "Dual operational amplifier", "Texas Instruments", ("TI", "AMP", "OPAMP"), "LM358",
           "Amplifier_Operational.SchLib", "U?", "SOIC-8_3.9x4.9mm_P1.27mm", "Package_SO.PcbLib", 1.75),
    record("TL072CDR", "Dual JFET-input operational amplifier", "Texas Instruments", ("TI", "AMP", "OPAMP"),
           "TL072", "Amplifier_Operational.SchLib", "U?", "SOIC-8_3.9x4.9mm_P1.27mm", "Package_SO.PcbLib",
           1.75),
    record("NE555P", "Precision timer, DIP-8", "Texas Instruments", ("TI", "TIM", ""), "NE555P",
           "Timer.SchLib", "U?", "DIP-8_W7.62mm", "Package_DIP.PcbLib", 5.08),
    record("AMS1117-3.3", "1 A low-dropout regulator 3.3 V", "Advanced Monolithic Systems",
           ("AMS", "REG", "LDO"), "AMS1117-3.3", "Regulator_Linear.SchLib", "U?", "SOT-223-3_TabPin2",
           "Package_TO_SOT_SMD.PcbLib", 1.8),
    record("LM1117MPX-3.3", "800 mA low-dropout regulator 3.3 V", "Texas Instruments",
           ("TI", "REG", "LDO"), "LM1117-3.3", "Regulator_Linear.SchLib", "U?", "SOT-223-3_TabPin2",
           "Package_TO_SOT_SMD.PcbLib", 1.8),
    record("ATMEGA328P-AU", "8-bit AVR microcontroller, 32 KB flash, TQFP-32", "Microchip",
           ("MCHP", "MCU", "AVR"), "ATmega328P-A", "MCU_Microchip_ATmega.SchLib", "U?", "TQFP-32_7x7mm_P0.8mm",
           "Package_QFP.PcbLib", 1.2),
    record("ATMEGA328P-PU", "8-bit AVR microcontroller, 32 KB flash, DIP-28", "Microchip",
           ("MCHP", "MCU", "AVR"), "ATmega328P-P", "MCU_Microchip_ATmega.SchLib", "U?", "DIP-28_W7.62mm",
           "Package_DIP.PcbLib", 4.57),
    record("61300411121", "Pin header 1x04, 2.54 mm", "Wurth Elektronik", ("WE", "CON", "HDR"), "Conn_01x04",
           "Connector_Generic.SchLib", "J?", "PinHeader_1x04_P2.54mm_Vertical",
           "Connector_PinHeader_2.54mm.PcbLib", 8.5),
    record("61300211121", "Pin header 1x02, 2.54 mm", "Wurth Elektronik", ("WE", "CON", "HDR"), "Conn_01x02",
           "Connector_Generic.SchLib", "J?", "PinHeader_1x02_P2.54mm_Vertical",
           "Connector_PinHeader_2.54mm.PcbLib", 8.5),
]

# The rows that are wrong on purpose, and what the check says of each.
BROKEN_ROWS = [
    # A symbol name KiCad's library does not have (the part is LM393).
    record("LM393DR", "Dual comparator", "Texas Instruments", ("TI", "CMP", ""), "LM393X",
           "Amplifier_Operational.SchLib", "U?", "SOIC-8_3.9x4.9mm_P1.27mm", "Package_SO.PcbLib", 1.75),
    # A misspelt footprint name.
    chip("RC0402FR-0710KL", "R", "10k", "0402", "1005", 0.35)
    | {"PCB Name 1": "R_0402_1005Metrc", "MRF PKG Code 1": "R_0402_1005Metrc"},
    # A footprint library that was not imported.
    record("ECS-160-20-3X-TR", "16 MHz crystal", "ECS", ("ECS", "XTL", ""), "Crystal", "Device.SchLib", "Y?",
           "Crystal_SMD_3225-4Pin_3.2x2.5mm", "Crystal.PcbLib", 0.9),
]


def write_workbook(path, title, rows):
    book = openpyxl.Workbook()
    # A fixed document date rather than the day it was written.
    book.properties.created = book.properties.modified = datetime.datetime(2024, 3, 12)
    sheet = book.active
    sheet.title = "Components"
    sheet.cell(1, 1, title).font = Font(bold=True, size=14)
    for header, column in COLUMNS.items():
        sheet.cell(2, column, header).font = Font(bold=True)
    sheet.cell(4, 1, "Rows 3 and 4 are notes for the librarian; records start in row 5.")
    for index, row in enumerate(rows):
        for key, value in row.items():
            sheet.cell(5 + index, COLUMNS[key], value)
    book.save(path)


def main():
    target = os.path.join(HERE, "Component Record")
    os.makedirs(target, exist_ok=True)
    write_workbook(os.path.join(target, "KiCad Parts Component Record.xlsx"), "KiCad parts", GOOD_ROWS)
    write_workbook(os.path.join(target, "KiCad Mistakes Component Record.xlsx"), "KiCad parts with mistakes",
                   BROKEN_ROWS)


if __name__ == "__main__":
    main()
