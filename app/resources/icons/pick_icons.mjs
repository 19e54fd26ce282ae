// Copies the icons the screens draw from the Phosphor icon set (MIT licence, LICENSE-phosphor
// beside this script) into the folders below, named after the symbol names the code uses.
// Run once, outside the repository, whenever the table below changes:
//
//   mkdir /tmp/icons && cd /tmp/icons && npm install @phosphor-icons/core@2.1.1
//   node /path/to/app/resources/icons/pick_icons.mjs /tmp/icons
//
// For every symbol name of the table it writes:
//   light/<name>.svg, regular/<name>.svg, bold/<name>.svg   the outline form in three weights;
//   fill/<name>.svg                                          the filled form, drawn for "<name>.fill".
// A name that the table does not know cannot be drawn: add it here and run the script again.

import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = process.argv[2] ?? process.cwd();
const assets = path.join(root, 'node_modules', '@phosphor-icons', 'core', 'assets');
const here = path.dirname(fileURLToPath(import.meta.url));

// symbol name -> Phosphor icon name. Names take no ".fill": every symbol has its filled form.
const symbols = {
  // sections of the main window and the welcome pages
  'tray': 'tray',
  'tray.full': 'tray',
  'tray.and.arrow.up': 'tray-arrow-up',
  'checkmark.seal': 'seal-check',
  'book': 'book-open',
  'book.closed': 'book',
  'chart.bar': 'chart-bar',
  'person.3': 'users-three',
  'play.rectangle': 'monitor-play',
  'banknote': 'money',
  'map': 'map-trifold',
  'sparkles': 'sparkle',
  'list.clipboard': 'clipboard-text',
  'waveform.path.ecg': 'pulse',
  'gearshape': 'gear',
  // settings pages
  'building.2': 'buildings',
  'person.2': 'users',
  'laptopcomputer.and.iphone': 'devices',
  'chevron.left.forwardslash.chevron.right': 'code',
  'paintpalette': 'palette',
  'globe': 'globe',
  'envelope': 'envelope',
  'puzzlepiece.extension': 'puzzle-piece',
  'square.stack.3d.up': 'stack',
  'cpu': 'cpu',
  'key': 'key',
  'dollarsign.circle': 'currency-circle-dollar',
  'person.crop.circle': 'user-circle',
  'bell': 'bell',
  // devices
  'laptopcomputer': 'laptop',
  'iphone': 'device-mobile',
  'ipad': 'device-tablet',
  // states, banners and marks
  'exclamationmark.triangle': 'warning',
  'exclamationmark.circle': 'warning-circle',
  'info.circle': 'info',
  'questionmark.circle': 'question',
  'checkmark': 'check',
  'checkmark.circle': 'check-circle',
  'circle': 'circle',
  'minus.circle': 'minus-circle',
  'xmark': 'x',
  'xmark.bin': 'trash-simple',
  'nosign': 'prohibit',
  'lock': 'lock',
  'clock': 'clock',
  'bell.slash': 'bell-slash',
  'bell.badge': 'bell-ringing',
  'trophy': 'trophy',
  'flag': 'flag',
  'ladybug': 'bug',
  'lightbulb': 'lightbulb',
  'arrow.up.circle': 'arrow-circle-up',
  'arrowtriangle.up': 'caret-up',
  // actions
  'doc.on.doc': 'copy',
  'arrow.up.right.square': 'arrow-square-out',
  'arrow.up.right': 'arrow-up-right',
  'arrow.clockwise': 'arrow-clockwise',
  'arrow.uturn.backward': 'arrow-u-up-left',
  'arrow.uturn.backward.circle': 'arrow-counter-clockwise',
  'arrow.trianglehead.counterclockwise': 'arrow-counter-clockwise',
  'chevron.right': 'caret-right',
  'chevron.up.chevron.down': 'caret-up-down',
  'sidebar.left': 'sidebar',
  'rectangle.portrait.and.arrow.right': 'sign-out',
  'square.and.pencil': 'note-pencil',
  'square.and.arrow.up': 'export',
  'square.grid.2x2': 'squares-four',
  'line.3.horizontal.decrease': 'funnel-simple',
  'line.3.horizontal.decrease.circle': 'funnel-simple',
  'eye': 'eye',
  'eye.slash': 'eye-slash',
  'play': 'play',
  'play.circle': 'play-circle',
  'stop': 'stop',
  'stop.circle': 'stop-circle',
  'person.badge.plus': 'user-plus',
  'person.badge.clock': 'clock-user',
  'person.crop.circle.badge.plus': 'user-circle-plus',
  'folder.badge.plus': 'folder-plus',
  'plus': 'plus',
  'pencil': 'pencil-simple',
  'trash': 'trash',
  'paperplane': 'paper-plane-tilt',
  'creditcard': 'credit-card',
  'magnifyingglass': 'magnifying-glass',
  // the article editor's snippets
  'textformat.size': 'text-aa',
  'bold': 'text-b',
  'italic': 'text-italic',
  'link': 'link',
  'list.bullet': 'list-bullets',
  'list.number': 'list-numbers',
};

const forms = [
  ['light', (icon) => path.join(assets, 'light', `${icon}-light.svg`)],
  ['regular', (icon) => path.join(assets, 'regular', `${icon}.svg`)],
  ['bold', (icon) => path.join(assets, 'bold', `${icon}-bold.svg`)],
  ['fill', (icon) => path.join(assets, 'fill', `${icon}-fill.svg`)],
];

for (const [folder] of forms) {
  const dir = path.join(here, folder);
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
}

let written = 0;
for (const [name, icon] of Object.entries(symbols).sort(([a], [b]) => a.localeCompare(b))) {
  if (name.endsWith('.fill'))
    throw new Error(`${name}: list the outline name; its filled form comes with it`);
  for (const [folder, source] of forms) {
    const from = source(icon);
    if (!fs.existsSync(from))
      throw new Error(`${name}: no ${folder} form of "${icon}" in the package`);
    // The files paint in currentColor; the program tints them when it draws them.
    const svg = fs.readFileSync(from, 'utf8').trim() + '\n';
    fs.writeFileSync(path.join(here, folder, `${name}.svg`), svg);
    ++written;
  }
}

fs.copyFileSync(path.join(root, 'node_modules', '@phosphor-icons', 'core', 'LICENSE'),
                path.join(here, 'LICENSE-phosphor'));
console.log(`wrote ${written} files for ${Object.keys(symbols).length} symbols`);
