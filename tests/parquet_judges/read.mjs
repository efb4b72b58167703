// Reads Parquet files with one of three independent readers and writes what
// it read to FILE.READER.txt, for the tests to compare with the database:
//
//   node read.mjs duckdb|hyparquet|parquet-wasm FILE...
//
// Each output holds the columns (name and type), every value (text as it
// is, numbers and decimals exactly, dates as YYYY-MM-DD, timestamps as
// their milliseconds from 1970, truth values as true and false, \x01 for a
// null), each column's statistics of the first
// row group (null count, min, max) where the reader gives them, and the
// key-value metadata, and the number of row groups and the rows of the
// first where the reader gives them, one item a line, with \\ \n \r \t
// escaped.
import { readFileSync, writeFileSync } from 'node:fs';

const NULL = '\x01';
const escape = (s) => s.replace(/\\/g, '\\\\').replace(/\n/g, '\\n').replace(/\r/g, '\\r').replace(/\t/g, '\\t');
const cell = (v) => (v === null || v === undefined ? NULL : escape(String(v)));

// An unscaled integer and a scale as a decimal's text: -12.50, 0.05, 7.
function decimalText(unscaled, scale) {
  const negative = unscaled < 0n;
  let digits = (negative ? -unscaled : unscaled).toString();
  if (scale > 0) {
    digits = digits.padStart(scale + 1, '0');
    digits = `${digits.slice(0, -scale)}.${digits.slice(-scale)}`;
  }
  return (negative ? '-' : '') + digits;
}

// Two's complement, the most significant byte first.
function bigEndian(bytes) {
  let value = 0n;
  for (const b of bytes) value = (value << 8n) | BigInt(b);
  if (bytes.length > 0 && bytes[0] & 0x80) value -= 1n << BigInt(8 * bytes.length);
  return value;
}

const isoDay = (days) => new Date(Number(days) * 86400000).toISOString().slice(0, 10);

// A timestamp's type as each reader gives it, in one form: its unit and
// whether it is adjusted to UTC or a local wall time.
const timestampType = (unit, utc) => `TIMESTAMP(${unit},${utc ? 'UTC' : 'LOCAL'})`;

function output(file, reader, read) {
  const lines = [`columns ${read.columns.length}`];
  for (const c of read.columns) lines.push(`${escape(c.name)}\t${c.type}`);
  const rows = read.values.length ? read.values[0].length : 0;
  lines.push(`rows ${rows}`);
  for (const column of read.values) for (const v of column) lines.push(cell(v));
  lines.push(`stats ${read.stats ? read.stats.length : 0}`);
  for (const s of read.stats ?? []) lines.push(`${cell(s.nulls)}\t${cell(s.min)}\t${cell(s.max)}`);
  const meta = Object.entries(read.metadata);
  lines.push(`metadata ${meta.length}`);
  for (const [k, v] of meta) lines.push(`${escape(k)}\t${escape(v)}`);
  lines.push(`groups ${read.groups ?? 0} ${read.firstRows ?? 0}`);
  writeFileSync(`${file}.${reader}.txt`, lines.join('\n') + '\n');
}

async function duckdb(files) {
  const { DuckDBInstance } = await import('@duckdb/node-api');
  const instance = await DuckDBInstance.create(':memory:');
  const connection = await instance.connect();
  const all = async (sql) => (await connection.runAndReadAll(sql));
  const results = [];
  for (const file of files) {
    const quoted = `'${file.replace(/'/g, "''")}'`;
    const table = await all(`SELECT * FROM read_parquet(${quoted})`);
    const types = table.columnTypes().map((t) => String(t));
    // The file's own annotation of each column, for the unit of a timestamp.
    const schema = (await all(`SELECT logical_type FROM parquet_schema(${quoted})`)).getRows().slice(1);
    const columns = table.columnNames().map((name, i) => ({ name, type: duckType(types[i], String(schema[i][0])) }));
    const timestamp = columns.map((c) => c.type.startsWith('TIMESTAMP'));
    const values = columns.map(() => []);
    for (const row of table.getRows()) {
      row.forEach((v, i) => values[i].push(v === null ? null : timestamp[i] ? duckMilliseconds(v)
                                                   : typeof v === 'object' ? v.toString() : v));
    }
    const stats = (await all(`SELECT stats_null_count, stats_min_value, stats_max_value FROM parquet_metadata(${quoted})
                              WHERE row_group_id = 0 ORDER BY column_id`)).getRows()
      .map(([nulls, min, max], i) => (timestamp[i] ? { nulls, min: textMilliseconds(min), max: textMilliseconds(max) }
                                                   : { nulls, min, max }));
    const metadata = {};
    for (const [k, v] of (await all(`SELECT decode(key), decode(value) FROM parquet_kv_metadata(${quoted})`)).getRows()) {
      metadata[k] = v;
    }
    const [[groups, firstRows]] = (await all(`SELECT count(DISTINCT row_group_id),
                                                     max(row_group_num_rows) FILTER (WHERE row_group_id = 0)
                                              FROM parquet_metadata(${quoted})`)).getRows();
    results.push({ file, read: { columns, values, stats, metadata, groups, firstRows } });
  }
  return results;
}

function duckType(type, logical) {
  const named = { VARCHAR: 'STRING', INTEGER: 'INT32', BIGINT: 'INT64', DOUBLE: 'DOUBLE', DATE: 'DATE', BOOLEAN: 'BOOLEAN' };
  if (type.startsWith('TIMESTAMP')) {
    const unit = /MILLIS/.test(logical) ? 'MILLIS' : /MICROS/.test(logical) ? 'MICROS' : /NANOS/.test(logical) ? 'NANOS' : '?';
    return timestampType(unit, type.includes('TIME ZONE'));
  }
  return named[type] ?? type.replace(/\s/g, '');
}

// A timestamp value of DuckDB's, of micro- or milliseconds, as milliseconds.
const duckMilliseconds = (v) => (v.micros !== undefined ? v.micros / 1000n : v.millis).toString();

// "YYYY-MM-DD HH:MM:SS[.fff]", as DuckDB gives a timestamp's statistics, as milliseconds.
function textMilliseconds(text) {
  if (text === null || text === undefined) return text;
  const [day, time] = text.split(' ');
  const [year, month, date] = day.split('-').map(Number);
  const [hour, minute, second] = time.split(':');
  const whole = new Date(0);
  whole.setUTCFullYear(year, month - 1, date);
  whole.setUTCHours(Number(hour), Number(minute), 0, 0);
  return String(whole.getTime() + Math.round(Number(second) * 1000));
}

async function hyparquet(files) {
  const { parquetMetadata, parquetRead } = await import('hyparquet');
  const { compressors } = await import('hyparquet-compressors');
  const results = [];
  for (const file of files) {
    const bytes = readFileSync(file);
    const buffer = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
    // Timestamps as their stored milliseconds, in the statistics too.
    const parsers = { dateFromDays: (d) => d, timestampFromMilliseconds: (ms) => String(ms) };
    const metadata = parquetMetadata(buffer, { parsers: { timestampFromMilliseconds: parsers.timestampFromMilliseconds } });
    const leaves = metadata.schema.slice(1);
    const columns = leaves.map((e) => ({ name: e.name, type: hyType(e) }));
    // The decimals read as their stored integers, made exact text here:
    // the reader's own conversion goes through a double.
    const raw = structuredClone(metadata);
    for (const e of raw.schema) {
      if (e.converted_type === 'DECIMAL') {
        delete e.converted_type;
        delete e.logical_type;
      }
    }
    let rows = [];
    await parquetRead({ file: buffer, metadata: raw, compressors, parsers,
                        onComplete: (r) => { rows = r; } });
    const values = leaves.map((e, c) => rows.map((row) => {
      const v = row[c];
      if (v === null || v === undefined) return null;
      if (e.converted_type === 'DECIMAL') return decimalText(v instanceof Uint8Array ? bigEndian(v) : BigInt(v), e.scale ?? 0);
      if (e.converted_type === 'DATE') return isoDay(v);
      return v;
    }));
    const stats = (metadata.row_groups[0]?.columns ?? []).map((chunk, c) => {
      const s = chunk.meta_data.statistics ?? {};
      const show = (v) => (v instanceof Date ? v.toISOString().slice(0, 10) : v);
      return { nulls: s.null_count, min: show(s.min_value), max: show(s.max_value) };
    });
    const kv = {};
    for (const { key, value } of metadata.key_value_metadata ?? []) kv[key] = value;
    results.push({ file, read: { columns, values, stats, metadata: kv, groups: metadata.row_groups.length,
                                 firstRows: metadata.row_groups[0]?.num_rows } });
  }
  return results;
}

function hyType(e) {
  const logical = e.logical_type?.type;
  if (logical === 'STRING' || e.converted_type === 'UTF8') return 'STRING';
  if (logical === 'DECIMAL') return `DECIMAL(${e.logical_type.precision},${e.logical_type.scale})`;
  if (logical === 'DATE') return 'DATE';
  if (logical === 'TIMESTAMP') return timestampType(e.logical_type.unit, e.logical_type.isAdjustedToUTC);
  return e.type;
}

async function parquetWasm(files) {
  const { readParquet } = await import('parquet-wasm');
  const { tableFromIPC } = await import('apache-arrow');
  const results = [];
  for (const file of files) {
    const table = tableFromIPC(readParquet(new Uint8Array(readFileSync(file))).intoIPCStream());
    const columns = table.schema.fields.map((f) => ({ name: f.name, type: arrowType(f.type) }));
    const values = table.schema.fields.map((f, c) => {
      const vector = table.getChildAt(c);
      const out = [];
      for (let r = 0; r < table.numRows; ++r) out.push(arrowValue(f.type, vector.get(r)));
      return out;
    });
    const metadata = Object.fromEntries([...table.schema.metadata].filter(([k]) => k !== 'ARROW:schema'));
    results.push({ file, read: { columns, values, stats: null, metadata } });
  }
  return results;
}

function arrowType(t) {
  if (t.typeId === 5 || t.typeId === 20) return 'STRING';  // Utf8, LargeUtf8
  if (t.typeId === 7) return `DECIMAL(${t.precision},${t.scale})`;
  if (t.typeId === 8) return 'DATE';
  if (t.typeId === 6) return 'BOOLEAN';
  if (t.typeId === 2) return `INT${t.bitWidth}`;
  if (t.typeId === 3) return t.precision === 2 ? 'DOUBLE' : 'FLOAT';
  if (t.typeId === 10) return timestampType(['SECONDS', 'MILLIS', 'MICROS', 'NANOS'][t.unit], t.timezone);
  return String(t);
}

function arrowValue(t, v) {
  if (v === null || v === undefined) return null;
  if (t.typeId === 7) {
    // Words of 32 bits, the least significant first, two's complement.
    let value = 0n;
    for (let i = v.length - 1; i >= 0; --i) value = (value << 32n) | BigInt(v[i] >>> 0);
    const bits = BigInt(32 * v.length);
    if (value >> (bits - 1n)) value -= 1n << bits;
    return decimalText(value, t.scale);
  }
  if (t.typeId === 8) return new Date(Number(v)).toISOString().slice(0, 10);
  if (t.typeId === 10) return String(v);  // milliseconds, for a unit of milliseconds
  return v;
}

const readers = { duckdb, hyparquet, 'parquet-wasm': parquetWasm };
const [reader, ...files] = process.argv.slice(2);
for (const { file, read } of await readers[reader](files)) output(file, reader, read);
