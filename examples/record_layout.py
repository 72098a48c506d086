"""The classic record layout: header -> column (1 = A). PCB workbooks are
read by header, FPGA workbooks by these very positions. The example
generator and the test fixtures' generators write their workbooks with it."""

LAYOUT = {
    "Component Name": 1, "Component Description": 2, "Brand / Manufacturer": 3,
    "Document Revision": 17, "Package Document Revision": 27,
    "Manufacturer Package Reference": 30, "Default Designator": 37,
    "Schematic Symbol": 38, "Schematic Library": 39, "Package Description": 46,
    "PCB Name 1": 53, "PCB Library File 1": 54, "MRF PKG Code 1": 57,
    "PCB Description 1": 60, "Max Height (mm)": 63, "JEITA Standard": 64,
    "IEC Standard": 65, "JEDEC Standard": 66, "IPC Standard 1": 67,
    "Footprint Created": 68, "Footprint Revised": 69,
    "Kind": 116, "SubKind": 117, "SIM Name": 118, "SIM Description": 119,
    "SIM Location": 120, "SIM Port Map": 121, "Spice Prefix": 122, "Netlist": 123,
    "SIM Defaults": 129, "PCB3D Name": 151, "PCB3D Library File": 152,
    "PCB3D Description": 153, "PCB3D Type": 154, "SI Name": 160,
    "SI Description": 161, "SI Type": 162, "SI Technology": 163, "SI Value": 164,
    "SI Param. 1": 167, "Published": 182, "Revision": 185, "Publisher": 188,
    "Manufacturer Abbrev.": 190, "Class Abbrev.": 191, "Sub-Class Abbrev.": 192,
    "Manufacturer Link URL": 200, "Datasheet URL": 201,
    "Pinout Specification URL": 202, "Packaging Specification URL": 203,
    "Discontinuation Notice URL": 204, "URL Link 1": 205,
    "URL Doc Version Mismatch": 208,
}
for i in range(1, 6):
    LAYOUT["Component Note%d" % i] = 7 + i
for i in range(1, 4):
    LAYOUT["SCH Note%d" % i] = 41 + i
    LAYOUT["SIM Note%d" % i] = 123 + i
for i in range(1, 17):
    LAYOUT["SIM Param. %d" % i] = 129 + i
for n in range(2, 7):
    first = 72 + 8 * (n - 2)
    for k, prefix in enumerate(["Source Spreadsheet", "MFR PKG Code", "PCB Name",
                                "PCB Library File", "PCB Description", "IPC Standard"]):
        LAYOUT["%s %d" % (prefix, n)] = first + k
