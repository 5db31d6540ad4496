// Times each keystroke in the filter of an exported page, and its two buttons, in headless
// Chromium driven by playwright-core (bench_page_html writes the page and runs this script):
//
//   node mesurer_page_html.js PAGE [PASSES]
//
// Each pass loads the page, types "dossier_5" key by key, replaces it with "fichier_13" and
// then "zzz" key by key, pastes "fichier_1" over it and clears the field. For every keystroke
// three times are taken. From the key press: "travail" once the page's input handler has run
// and the style and layout it calls for are done (forced at once), "image" when the next
// frame has been produced; both start from the event's time stamp, so a keystroke that
// waited for work still running from the one before counts that wait. "processeur" is the
// processor time of the page's main thread from this keystroke to the next one (the browser's
// trace of its tasks): what the keystroke cost, whatever else the machine was running. Each
// step is reported as its median over the passes, with the slowest pass.
//
// Then, on the page opened again and ready, "⊞ Tout déplier" and "⊟ Tout replier" twice each: each
// call timed in the page from just before it to the second animation frame after it (the
// style, layout and painting it calls for included).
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

// The processor time of the renderer's main thread between the starts of the tasks that
// dispatched successive input events of the trace, in milliseconds.
function processeur(evenements) {
  const principal = evenements.filter((e) => e.name === 'thread_name' && e.args.name === 'CrRendererMain');
  const cle = (e) => `${e.pid}:${e.tid}`;
  const fils = new Set(principal.map(cle));
  const taches = evenements
    .filter((e) => e.ph === 'X' && fils.has(cle(e)) && e.name === 'ThreadControllerImpl::RunTask')
    .sort((a, b) => a.ts - b.ts);
  const entrees = evenements
    .filter((e) => e.ph === 'X' && fils.has(cle(e)) && e.name === 'EventDispatch'
      && e.args && e.args.data && e.args.data.type === 'input')
    .sort((a, b) => a.ts - b.ts);
  const debuts = entrees.map((e) => {
    const tache = taches.find((t) => t.ts <= e.ts && e.ts <= t.ts + t.dur);
    return tache ? tache.ts : e.ts;
  });
  return debuts.map((debut, i) => {
    const fin = i + 1 < debuts.length ? debuts[i + 1] : Infinity;
    let total = 0;
    for (const t of taches) {
      if (t.ts >= debut && t.ts < fin) total += t.tdur || 0;
    }
    return total / 1000;
  });
}

async function passe(navigateur) {
  const page = await navigateur.newPage({ viewport: { width: 1280, height: 900 } });
  // The web fonts are not fetched: nothing leaves the machine.
  await page.route('**/*', (r) => (r.request().url().startsWith('file:') ? r.continue() : r.abort()));
  await page.goto(pathToFileURL(PAGE).href, { waitUntil: 'load', timeout: 0 });
  const chargement = await page.evaluate(() => performance.getEntriesByType('navigation')[0].loadEventEnd);
  // The page reads its tree for the filter while it is idle once shown; typing starts when
  // it is done, as a reader takes a moment before typing (a first keystroke earlier would
  // finish the reading, which "prêt" times). Pages that read it at once have no such counter.
  const pret = await page.evaluate(() => new Promise((fini) => {
    const attendre = () => {
      if (typeof indexes === 'undefined' || indexes === nb) fini(performance.now());
      else requestAnimationFrame(attendre);
    };
    attendre();
  }));
  await page.evaluate(installer);
  await page.focus('#searchBox');

  const cdp = await page.context().newCDPSession(page);
  const evenements = [];
  cdp.on('Tracing.dataCollected', (d) => evenements.push(...d.value));
  const trace_finie = new Promise((fin) => cdp.once('Tracing.tracingComplete', fin));
  await cdp.send('Tracing.start', { categories: 'toplevel,devtools.timeline', transferMode: 'ReportEvents' });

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

  await cdp.send('Tracing.end');
  await trace_finie;
  const cpu = processeur(evenements);
  const mesures = await page.evaluate(() => window.__mesures);
  const lignes = await page.evaluate(() => document.querySelector('.tree-container > ul.level-0').querySelectorAll('li').length);
  await page.close();
  return {
    boutons: await boutons(navigateur),
    chargement,
    pret,
    lignes,
    mesures: mesures.map((m, i) => ({
      ...m,
      processeur: cpu.length === mesures.length ? cpu[i] : NaN,
      nom: etapes[i] || `« ${m.valeur} »`,
    })),
  };
}

async function boutons(navigateur) {
  const page = await navigateur.newPage({ viewport: { width: 1280, height: 900 } });
  await page.route('**/*', (r) => (r.request().url().startsWith('file:') ? r.continue() : r.abort()));
  await page.goto(pathToFileURL(PAGE).href, { waitUntil: 'load', timeout: 0 });
  // As for typing: once the page has read its tree, which it does while idle.
  await page.waitForFunction(() => typeof indexes === 'undefined' || indexes === nb, null, { polling: 'raf', timeout: 0 });
  const temps = [];
  for (const appel of ['expandAll', 'collapseAll', 'expandAll', 'collapseAll']) {
    temps.push({
      nom: `${appel}()`,
      image: await page.evaluate((a) => new Promise((fini) => {
        const debut = performance.now();
        window[a]();
        requestAnimationFrame(() => requestAnimationFrame(() => fini(performance.now() - debut)));
      }), appel),
    });
  }
  await page.close();
  return temps;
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
  console.log(`${passes[0].lignes} lignes ; chargement de la page : ${ms(mediane(passes.map((p) => p.chargement)))} ms,`
    + ` prête pour le filtre : ${ms(mediane(passes.map((p) => p.pret)))} ms (médianes de ${passes.length} passes)`);
  console.log('frappe                    travail (pire)       image (pire)  processeur (pire)  ms');
  const pires = { travail: 0, image: 0, processeur: 0 };
  passes[0].mesures.forEach((m, i) => {
    let ligne = m.nom.padEnd(22);
    for (const cle of ['travail', 'image', 'processeur']) {
      const valeurs = passes.map((p) => p.mesures[i][cle]);
      pires[cle] = Math.max(pires[cle], mediane(valeurs));
      ligne += ` ${ms(mediane(valeurs))} (${ms(Math.max(...valeurs))})`;
    }
    console.log(ligne);
  });
  console.log(`frappe la plus lente (médianes) : travail ${ms(pires.travail)} ms, image ${ms(pires.image)} ms,`
    + ` processeur ${ms(pires.processeur)} ms ; objectif : 50 ms`);
  console.log('bouton                    image (pire)  ms');
  let pire_bouton = 0;
  passes[0].boutons.forEach((b, i) => {
    const valeurs = passes.map((p) => p.boutons[i].image);
    pire_bouton = Math.max(pire_bouton, mediane(valeurs));
    console.log(`${b.nom.padEnd(22)}  ${ms(mediane(valeurs))} (${ms(Math.max(...valeurs))})`);
  });
  console.log(`bouton le plus lent (médianes) : ${ms(pire_bouton)} ms ; objectif : 200 ms`);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
