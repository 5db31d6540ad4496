// Times each keystroke in the filter of an exported page, in headless Chromium driven by
// playwright-core (bench_page_html writes the page and runs this script):
//
//   node mesurer_page_html.js PAGE [PASSES]
//
// Each pass loads the page, types "dossier_5" key by key, replaces it with "fichier_13" and
// then "zzz" key by key, pastes "fichier_1" over it and clears the field. For every keystroke
// two times are taken from the key press: "travail" once the page's input handler has run and
// the style and layout it calls for are done (forced at once), "image" when the next frame has
// been produced. Times start from the event's time stamp, so a keystroke that waited for work
// still running from the one before counts that wait. Each step is reported as its median
// over the passes, with the slowest pass.
'use strict';

const { chromium } = require('playwright-core');
const { pathToFileURL } = require('node:url');

const PAGE = process.argv[2];
const PASSES = Number(process.argv[3] || 3);

// Installed in the page: times the next input events of the search field.
function installer() {
  const champ = document.getElementById('searchBox');
  window.__mesures = [];
  let debut = null;
  // The time the browser received the key, before the event waited for earlier work.
  const noter = (e) => {
    if (debut === null) debut = e.timeStamp;
  };
  document.addEventListener('keydown', noter, true);
  document.addEventListener('beforeinput', noter, true);
  // Added after the page's own listener, so it runs once the page has handled the input.
  champ.addEventListener('input', () => {
    const d = debut;
    debut = null;
    const traite = performance.now();
    document.body.getBoundingClientRect();
    void document.body.offsetHeight;
    const travail = performance.now() - d;
    requestAnimationFrame(() => setTimeout(() => {
      window.__mesures.push({
        valeur: champ.value,
        script: traite - d,
        travail,
        image: performance.now() - d,
      });
    }, 0));
  });
}

async function attendre(page, n) {
  await page.waitForFunction((k) => window.__mesures.length >= k, n, { polling: 'raf', timeout: 0 });
}

async function passe(navigateur) {
  const page = await navigateur.newPage({ viewport: { width: 1280, height: 900 } });
  // The web fonts are not fetched: nothing leaves the machine.
  await page.route('**/*', (r) => (r.request().url().startsWith('file:') ? r.continue() : r.abort()));
  await page.goto(pathToFileURL(PAGE).href, { waitUntil: 'load', timeout: 0 });
  const chargement = await page.evaluate(() => performance.getEntriesByType('navigation')[0].loadEventEnd);
  await page.evaluate(installer);
  await page.focus('#searchBox');

  const etapes = [];
  let n = 0;
  const taper = async (texte) => {
    for (const c of texte) {
      await page.keyboard.type(c);
      await attendre(page, ++n);
      etapes.push(null);
    }
  };
  await taper('dossier_5');
  await page.keyboard.press('Control+A');
  await taper('fichier_13');
  await page.keyboard.press('Control+A');
  await taper('zzz');
  await page.keyboard.press('Control+A');
  await page.keyboard.insertText('fichier_1');
  await attendre(page, ++n);
  etapes.push('collé « fichier_1 »');
  await page.keyboard.press('Control+A');
  await page.keyboard.press('Backspace');
  await attendre(page, ++n);
  etapes.push('effacé');

  const mesures = await page.evaluate(() => window.__mesures);
  const lignes = await page.evaluate(() => document.querySelectorAll('.tree-container li').length);
  await page.close();
  return {
    chargement,
    lignes,
    mesures: mesures.map((m, i) => ({ ...m, nom: etapes[i] || `« ${m.valeur} »` })),
  };
}

function mediane(valeurs) {
  const v = [...valeurs].sort((a, b) => a - b);
  return v[Math.floor((v.length - 1) / 2)];
}

async function main() {
  const navigateur = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: [
      '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
    ],
  });
  const passes = [];
  try {
    for (let i = 0; i < PASSES; i++) passes.push(await passe(navigateur));
  } finally {
    await navigateur.close();
  }
  const ms = (x) => x.toFixed(1).padStart(7);
  console.log(`${passes[0].lignes} lignes ; chargement de la page : ${ms(mediane(passes.map((p) => p.chargement)))} ms`
    + ` (médiane de ${passes.length} passes)`);
  console.log('frappe                      travail (pire)      image (pire)   ms');
  let pire = 0;
  passes[0].mesures.forEach((m, i) => {
    const travail = passes.map((p) => p.mesures[i].travail);
    const image = passes.map((p) => p.mesures[i].image);
    pire = Math.max(pire, ...travail);
    console.log(`${m.nom.padEnd(26)} ${ms(mediane(travail))} (${ms(Math.max(...travail))})`
      + ` ${ms(mediane(image))} (${ms(Math.max(...image))})`);
  });
  console.log(`frappe la plus lente (travail) : ${ms(pire)} ms ; objectif : 50 ms`);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
