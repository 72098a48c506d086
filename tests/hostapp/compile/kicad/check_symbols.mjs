// Parses every symbol library a publish with --kicad wrote with kicadts, a
// KiCad S-expression parser written elsewhere, and compares each symbol with
// its component in the integrated library beside it: the symbol names
// (aliases as derived symbols), the fields the record sets, every other
// parameter as a field, and the pins (numbers, names, electrical types,
// places, lengths and directions). A symbol that came from KiCad has its pins
// compared with its KiCad source text, parsed by the same parser.
//
// usage: node check_symbols.mjs TARGET NODE_MODULES
// Prints one line per fault and exits 1 when there was any.
import { readFileSync, readdirSync, statSync, existsSync } from "node:fs"
import { join } from "node:path"
import { pathToFileURL } from "node:url"

const [target, modules] = process.argv.slice(2)
const { parseKicadSexpr, SxClass } = await import(pathToFileURL(join(modules, "kicadts", "dist", "index.js")))

// kicadts reads library symbols as schematic symbols and has no class for
// "(extends PARENT)"; this one records what each derived symbol names.
const derived = new Map()
class Extends extends SxClass {
  static token = "extends"
  static parentToken = "symbol"
  token = "extends"
  static fromSexprPrimitives() {
    return new Extends()
  }
}
SxClass.register(Extends)

let faults = 0
const fault = (text) => {
  faults++
  console.log("FAULT:", text)
}

const kicadName = (name) =>
  name.replaceAll(":", "{colon}").replaceAll("/", "{slash}").replaceAll("\\", "{backslash}").replace(/[\r\n]/g, "")
const mm = (units) => Math.round(units * 0.254 * 10000) / 10000
const same = (a, b) => Math.abs(a - b) < 1e-6
const electrical = {
  input: "input", output: "output", io: "bidirectional", hiz: "tri_state", passive: "passive",
  power: "power_in", "open collector": "open_collector", "open emitter": "open_emitter", "": "passive",
}
const directions = [[1, 0], [0, 1], [-1, 0], [0, -1]]

function symbolsWithParents(text) {
  // kicadts keeps no trace of "extends": the parents are read from the
  // derived symbols' opening lines.
  const [lib] = parseKicadSexpr(text)
  const parents = [...text.matchAll(/^  \(symbol "((?:[^"\\]|\\.)*)"\s*\(extends "((?:[^"\\]|\\.)*)"\)/gm)]
  for (const [, name, parent] of parents) derived.set(name, parent)
  return lib.symbols
}

const fieldsOf = (symbol) =>
  new Map(symbol.properties.map((p) => [p.key, { value: p.value, hidden: !!p._sxEffects?._hiddenText }]))

const pinsOf = (symbol) =>
  symbol.subSymbols.flatMap((unit) => unit.pins).concat(symbol.pins ?? []).map((pin) => ({
    number: pin._sxNumber.value, name: pin._sxName.value, type: pin.pinElectricalType,
    x: pin._sxAt.x, y: pin._sxAt.y, angle: pin._sxAt.angle ?? 0, length: pin._sxLength.value,
  }))

function hostPins(component) {
  return (component.pins ?? []).map((pin) => {
    const o = (((pin.orientation ?? 0) % 4) + 4) % 4
    const [dx, dy] = directions[o]
    const length = pin.length ?? 0
    return {
      number: pin.designator, name: pin.name || "~", type: electrical[pin.electrical ?? ""] ?? "unspecified",
      x: mm((pin.x ?? 0) + length * dx), y: mm((pin.y ?? 0) + length * dy), angle: ((o + 2) % 4) * 90,
      length: mm(length),
    }
  })
}

function kicadSourcePins(component) {
  const text = component.kicadBase || component.kicad
  const [lib] = parseKicadSexpr(`(kicad_symbol_lib (version 20211014) (generator check)\n${text}\n)`)
  return pinsOf(lib.symbols[0])
}

function comparePins(where, published, expected) {
  const key = (p) => `${p.number}|${p.x}|${p.y}`
  const want = new Map(expected.map((p) => [key(p), p]))
  if (published.length !== expected.length) fault(`${where}: ${published.length} pins, the source has ${expected.length}`)
  for (const pin of published) {
    const source = want.get(key(pin)) ?? expected.find((p) => p.number === pin.number && same(p.x, pin.x) && same(p.y, pin.y))
    if (!source) {
      fault(`${where}: pin ${pin.number} at (${pin.x}, ${pin.y}) is not in the source`)
      continue
    }
    for (const k of ["name", "type", "angle"])
      if (pin[k] !== source[k]) fault(`${where}: pin ${pin.number} ${k} ${pin[k]}, the source has ${source[k]}`)
    if (!same(pin.length, source.length)) fault(`${where}: pin ${pin.number} length ${pin.length}, expected ${source.length}`)
  }
}

const reserved = new Set(["reference", "value", "footprint", "datasheet", "ki_keywords", "ki_description",
  "ki_fp_filters", "spice_primitive", "spice_model", "spice_lib_file", "spice_netlist_enabled", "spice_node_sequence"])

function compareFields(where, fields, component) {
  const reference = (component.designator?.text ?? "").replace(/\?+$/, "") || "U"
  if (fields.get("Reference")?.value !== reference) fault(`${where}: Reference ${fields.get("Reference")?.value}, expected ${reference}`)
  if (!fields.get("Value")?.value) fault(`${where}: no Value`)
  if ((component.description ?? "") !== "" && fields.get("ki_description")?.value !== component.description)
    fault(`${where}: ki_description ${fields.get("ki_description")?.value}`)
  const footprint = (component.models ?? []).find((m) => m.modelType.toUpperCase() === "PCBLIB")
  if (footprint && !(fields.get("Footprint")?.value ?? "").endsWith(kicadName(footprint.modelName)))
    fault(`${where}: Footprint ${fields.get("Footprint")?.value}, the component links ${footprint.modelName}`)
  const sim = (component.models ?? []).find((m) => m.modelType.toUpperCase() === "SIM" && m.resolved)
  if (sim && fields.get("Spice_Model")?.value !== sim.modelName) fault(`${where}: Spice_Model, expected ${sim.modelName}`)
  if (sim && !existsSync((fields.get("Spice_Lib_File")?.value ?? "").replace("${KIPRJMOD}", target)))
    fault(`${where}: Spice_Lib_File ${fields.get("Spice_Lib_File")?.value} is not there`)
  const seen = new Map()
  for (const p of component.parameters ?? []) {
    if (!p.name || reserved.has(p.name.toLowerCase()) || /^ComponentLink\d+(Description|URL)$/.test(p.name)) continue
    const count = (seen.get(p.name) ?? 0) + 1
    seen.set(p.name, count)
    const key = count === 1 ? p.name : `${p.name}_${count}`
    const field = fields.get(key)
    if (!field) fault(`${where}: parameter ${key} has no field`)
    else if (field.value !== p.text || field.hidden !== (p.hidden ?? true))
      fault(`${where}: field ${key} "${field.value}" hidden=${field.hidden}, the parameter is "${p.text}" hidden=${p.hidden}`)
  }
}

function checkPackage(intLibPath) {
  const symPath = intLibPath.replace(/\.IntLib$/, ".kicad_sym")
  const intLib = JSON.parse(readFileSync(intLibPath, "utf8"))
  if (!existsSync(symPath)) return fault(`${symPath} is missing`), 0
  const text = readFileSync(symPath, "utf8")
  if (!text.startsWith("(kicad_symbol_lib\n  (version 20211014)")) fault(`${symPath}: not a KiCad 6 symbol library`)
  const symbols = new Map(symbolsWithParents(text).map((s) => [s.libraryId, s]))
  const expected = []
  for (const component of intLib.components) {
    const name = kicadName(component.name)
    expected.push(name)
    const symbol = symbols.get(name)
    if (!symbol) {
      fault(`${symPath}: no symbol ${name}`)
      continue
    }
    const where = `${symPath} / ${name}`
    compareFields(where, fieldsOf(symbol), component)
    comparePins(where, pinsOf(symbol), component.kicad ? kicadSourcePins(component) : hostPins(component))
    for (const alias of component.aliases ?? []) {
      expected.push(kicadName(alias))
      if (derived.get(kicadName(alias)) !== name) fault(`${symPath}: alias ${alias} does not extend ${name}`)
      else compareFields(`${symPath} / ${alias}`, fieldsOf(symbols.get(kicadName(alias))), component)
    }
  }
  const names = [...symbols.keys()]
  if (names.join("\n") !== expected.join("\n")) fault(`${symPath}: symbols ${names}, the package has ${expected}`)
  return names.length
}

function walk(folder, found = []) {
  for (const name of readdirSync(folder).sort()) {
    const path = join(folder, name)
    if (statSync(path).isDirectory()) walk(path, found)
    else if (name.endsWith(".IntLib")) found.push(path)
  }
  return found
}

let count = 0
for (const intLib of walk(target)) count += checkPackage(intLib)
if (count === 0) fault("no symbol was published")
console.log(`${count} symbols parsed by kicadts; ${faults} faults`)
process.exit(faults ? 1 : 0)
