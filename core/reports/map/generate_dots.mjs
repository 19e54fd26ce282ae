// Generates world_map_data.cpp: the dot-matrix world map drawn for reports by country.
//
// Source: Natural Earth 1:110m admin-0 countries (public domain), as packaged by the npm package
// world-atlas (ISC licence, see LICENSE-world-atlas); versions pinned, since an earlier
// world-atlas lost Norway's code. Run once, outside the repository:
//
//   mkdir /tmp/mapgen && cd /tmp/mapgen && npm install world-atlas@2.0.2 topojson-client@3.1.0
//   node /path/to/core/reports/map/generate_dots.mjs /tmp/mapgen > world_map_data.cpp
//
// Output tables (plain text, read once per process by WorldMap::shared()):
//   codes:  two-letter country codes joined by ",", ascending;
//   dots:   "lon,lat,index" joined by ";": a 2.4-degree land grid from 81.6 N to 55.2 S, row by
//           row north to south and west to east, then one dot at the label point of every
//           country that no grid point hits, in the order the source lists the countries;
//   labels: "code,lon,lat" joined by ";": a point inside each country for its name or figure,
//           longitudes in -180 to 180 also for shapes that cross the antimeridian.

import {createRequire} from 'node:module';
import path from 'node:path';

const root = process.argv[2] ?? process.cwd();
const require = createRequire(path.join(root, 'node_modules', 'index.js'));
const topology = require('world-atlas/countries-110m.json');
const {feature} = require('topojson-client');

// ISO 3166-1 numeric to alpha-2 for the shapes of the 1:110m set. Shapes without a numeric code
// are named instead; Antarctica lies outside the drawn band and is left out.
// clang-format off
const alpha2 = {
  '004': 'AF', '008': 'AL', '012': 'DZ', '024': 'AO', '031': 'AZ', '032': 'AR', '036': 'AU',
  '040': 'AT', '044': 'BS', '050': 'BD', '051': 'AM', '056': 'BE', '064': 'BT', '068': 'BO',
  '070': 'BA', '072': 'BW', '076': 'BR', '084': 'BZ', '090': 'SB', '096': 'BN', '100': 'BG',
  '104': 'MM', '108': 'BI', '112': 'BY', '116': 'KH', '120': 'CM', '124': 'CA', '140': 'CF',
  '144': 'LK', '148': 'TD', '152': 'CL', '156': 'CN', '158': 'TW', '170': 'CO', '178': 'CG',
  '180': 'CD', '188': 'CR', '191': 'HR', '192': 'CU', '196': 'CY', '203': 'CZ', '204': 'BJ',
  '208': 'DK', '214': 'DO', '218': 'EC', '222': 'SV', '226': 'GQ', '231': 'ET', '232': 'ER',
  '233': 'EE', '238': 'FK', '242': 'FJ', '246': 'FI', '250': 'FR', '260': 'TF', '262': 'DJ',
  '266': 'GA', '268': 'GE', '270': 'GM', '275': 'PS', '276': 'DE', '288': 'GH', '300': 'GR',
  '304': 'GL', '320': 'GT', '324': 'GN', '328': 'GY', '332': 'HT', '340': 'HN', '348': 'HU',
  '352': 'IS', '356': 'IN', '360': 'ID', '364': 'IR', '368': 'IQ', '372': 'IE', '376': 'IL',
  '380': 'IT', '384': 'CI', '388': 'JM', '392': 'JP', '398': 'KZ', '400': 'JO', '404': 'KE',
  '408': 'KP', '410': 'KR', '414': 'KW', '417': 'KG', '418': 'LA', '422': 'LB', '426': 'LS',
  '428': 'LV', '430': 'LR', '434': 'LY', '440': 'LT', '442': 'LU', '450': 'MG', '454': 'MW',
  '458': 'MY', '466': 'ML', '478': 'MR', '484': 'MX', '496': 'MN', '498': 'MD', '499': 'ME',
  '504': 'MA', '508': 'MZ', '512': 'OM', '516': 'NA', '524': 'NP', '528': 'NL', '540': 'NC',
  '548': 'VU', '554': 'NZ', '558': 'NI', '562': 'NE', '566': 'NG', '578': 'NO', '586': 'PK',
  '591': 'PA', '598': 'PG', '600': 'PY', '604': 'PE', '608': 'PH', '616': 'PL', '620': 'PT',
  '624': 'GW', '626': 'TL', '630': 'PR', '634': 'QA', '642': 'RO', '643': 'RU', '646': 'RW',
  '682': 'SA', '686': 'SN', '688': 'RS', '694': 'SL', '703': 'SK', '704': 'VN', '705': 'SI',
  '706': 'SO', '710': 'ZA', '716': 'ZW', '724': 'ES', '728': 'SS', '729': 'SD', '732': 'EH',
  '740': 'SR', '748': 'SZ', '752': 'SE', '756': 'CH', '760': 'SY', '762': 'TJ', '764': 'TH',
  '768': 'TG', '780': 'TT', '784': 'AE', '788': 'TN', '792': 'TR', '795': 'TM', '800': 'UG',
  '804': 'UA', '807': 'MK', '818': 'EG', '826': 'GB', '834': 'TZ', '840': 'US', '854': 'BF',
  '858': 'UY', '860': 'UZ', '862': 'VE', '887': 'YE', '894': 'ZM',
};
const byName = { 'N. Cyprus': 'CY', 'Somaliland': 'SO', 'Kosovo': 'XK' };
// clang-format on

const step = 2.4;
const north = 81.6;
const south = -55.2;

function codeOf(f)
{
    if (f.id !== undefined)
        return alpha2[f.id];
    return byName[f.properties.name];
}

function polygonsOf(geometry)
{
    if (geometry.type === 'Polygon')
        return [ geometry.coordinates ];
    if (geometry.type === 'MultiPolygon')
        return geometry.coordinates;
    return [];
}

// In the source a shape that crosses the antimeridian is one ring whose vertices jump between
// +180 and -180, which breaks every planar sum and the point-in-polygon test over it.
// Each ring is made continuous instead (every vertex within 180 degrees of the one before, holes
// starting near their outer ring), so a shape crossing the antimeridian may reach past +-180.
function unwrapRing(ring, reference)
{
    let previous = reference;
    const out = ring.map(([ lon, lat ]) => {
        const shifted = lon + 360 * Math.round((previous - lon) / 360);
        previous = shifted;
        return [ shifted, lat ];
    });
    // A ring that only closes after going round the globe encloses a pole: no planar form exists.
    if (Math.abs(out[0][0] - out[out.length - 1][0]) > 1e-9)
        throw new Error('ring around a pole');
    return out;
}

function unwrapPolygon(polygon)
{
    const outer = unwrapRing(polygon[0], polygon[0][0][0]);
    return [ outer, ...polygon.slice(1).map((hole) => unwrapRing(hole, outer[0][0])) ];
}

function wrap(lon)
{
    return lon - 360 * Math.round(lon / 360);
}

function inRing(lon, lat, ring)
{
    let inside = false;
    for (let i = 0, j = ring.length - 1; i < ring.length; j = i++) {
        const [xi, yi] = ring[i];
        const [xj, yj] = ring[j];
        if ((yi > lat) !== (yj > lat) && lon < ((xj - xi) * (lat - yi)) / (yj - yi) + xi)
            inside = !inside;
    }
    return inside;
}

function inPolygon(lon, lat, polygon)
{
    if (!inRing(lon, lat, polygon[0]))
        return false;
    return !polygon.slice(1).some((hole) => inRing(lon, lat, hole));
}

// A point of the map given in -180 to 180 against an unwrapped polygon: the polygon may hold it
// one turn east or west.
function onLand(lon, lat, polygon)
{
    return [ lon, lon - 360, lon + 360 ].some((x) => inPolygon(x, lat, polygon));
}

function ringArea(ring)
{
    let a = 0;
    for (let i = 0, j = ring.length - 1; i < ring.length; j = i++)
        a += ring[j][0] * ring[i][1] - ring[i][0] * ring[j][1];
    return a / 2;
}

function ringCentroid(ring)
{
    let a = 0, x = 0, y = 0;
    for (let i = 0, j = ring.length - 1; i < ring.length; j = i++) {
        const f = ring[j][0] * ring[i][1] - ring[i][0] * ring[j][1];
        a += f;
        x += (ring[j][0] + ring[i][0]) * f;
        y += (ring[j][1] + ring[i][1]) * f;
    }
    return a === 0 ? ring[0] : [ x / (3 * a), y / (3 * a) ];
}

// A point inside the largest polygon: its centroid when that lies inside, else the inside point
// of a 0.1-degree scan nearest the centroid. Computed on the unwrapped polygon, then wrapped back
// into -180 to 180.
function labelPoint(polygons)
{
    const largest = polygons.reduce(
        (best, p) => (Math.abs(ringArea(p[0])) > Math.abs(ringArea(best[0])) ? p : best));
    const [cx, cy] = ringCentroid(largest[0]);
    if (inPolygon(cx, cy, largest))
        return [ wrap(cx), cy ];
    const xs = largest[0].map((p) => p[0]);
    const ys = largest[0].map((p) => p[1]);
    let best = largest[0][0];
    let bestDistance = Infinity;
    for (let x = Math.min(...xs); x <= Math.max(...xs); x += 0.1) {
        for (let y = Math.min(...ys); y <= Math.max(...ys); y += 0.1) {
            if (!inPolygon(x, y, largest))
                continue;
            const d = (x - cx) ** 2 + (y - cy) ** 2;
            if (d < bestDistance) {
                bestDistance = d;
                best = [ x, y ];
            }
        }
    }
    return [ wrap(best[0]), best[1] ];
}

// Label points the product fixes, where they differ from the computed ones. A country the grid
// misses has its single dot on its label point, so these place those dots too.
// clang-format off
const fixedLabels = {
  TZ: [35.0, -6.1], EH: [-12.6, 24.0], CA: [-101.9, 60.3], US: [-97.5, 39.5], DE: [9.7, 51.0],
  HT: [-72.2, 19.3], BS: [-77.1, 26.4], FK: [-58.7, -51.6], ME: [19.1, 42.8], TT: [-60.9, 11.0],
};
// clang-format on

// Code -> its unwrapped polygons; the countries in the order the source lists them.
const countries = new Map();
for (const f of feature(topology, topology.objects.countries).features) {
    const code = codeOf(f);
    if (!code)
        continue;
    const list = countries.get(code) ?? [];
    list.push(...polygonsOf(f.geometry).map(unwrapPolygon));
    countries.set(code, list);
}
const codes = [...countries.keys() ].sort();
const index = new Map(codes.map((c, i) => [c, i]));

const fixed = (n) => (Math.round(n * 10) / 10).toFixed(1);
const rows = [];
const hit = new Set();
const columns = Math.round((2 * 178.8) / step);
for (let r = 0; north - r * step >= south - 1e-9; r++) {
    const lat = north - r * step;
    const row = [];
    for (let k = 0; k <= columns; k++) {
        const lon = -178.8 + k * step;
        const code = codes.find((c) => countries.get(c).some((p) => onLand(lon, lat, p)));
        if (!code)
            continue;
        hit.add(code);
        row.push(`${fixed(lon)},${fixed(lat)},${index.get(code)}`);
    }
    if (row.length)
        rows.push(row.join(';'));
}
const labels = codes.map((c) => {
    const [lon, lat] = fixedLabels[c] ?? labelPoint(countries.get(c));
    return {code : c, lon : fixed(lon), lat : fixed(lat)};
});
// The single dots of countries the grid misses, in the order the source lists the countries.
const labelOf = new Map(labels.map((l) => [l.code, l]));
const extra = [...countries.keys() ]
                  .filter((c) => !hit.has(c))
                  .map((c) => `${labelOf.get(c).lon},${labelOf.get(c).lat},${index.get(c)}`);
if (extra.length)
    rows.push(extra.join(';'));

const literal = (lines) => lines.map((l) => `    "${l}"`).join('\n');
const chunk = (text, size) => text.match(new RegExp(`.{1,${size}}`, 'g')) ?? [ '' ];
const labelText = labels.map((l) => `${l.code},${l.lon},${l.lat}`).join(';');

process.stdout.write(
    `// Generated by generate_dots.mjs from Natural Earth (public domain) via world-atlas (ISC).
// Do not edit by hand: run the generator again.
// clang-format off

#include "core/reports/world_map.h"

namespace tolvane::WorldMapData {

const char *codes()
{
    return
${literal(chunk(codes.join(','), 90))};
}

const char *dots()
{
    return
${literal(rows.map((r, i) => r + (i + 1 < rows.length ? ';' : '')).flatMap((r) => chunk(r, 90)))};
}

const char *labels()
{
    return
${literal(chunk(labelText, 90))};
}

} // namespace tolvane::WorldMapData
`);
