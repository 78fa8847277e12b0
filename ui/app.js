/* Quorvalent page shell: theme, the shared APP object, the boot loader for the
 * website modules, the feed refresh, navigation, frames and the display
 * currency. The views live in ansichten.js, which runs after this script. */
(function () {
  'use strict';

  stempel('shell');

  // ---------- Guarded web storage ----------
  // A failing read counts as an absent key; a failing write is ignored.

  function speicherLesen(schluessel) {
    try {
      return window.localStorage.getItem(schluessel);
    } catch (e) {
      return null;
    }
  }

  function speicherSchreiben(schluessel, wert) {
    try {
      window.localStorage.setItem(schluessel, wert);
      return true;
    } catch (e) {
      return false;
    }
  }

  function el(id) {
    return document.getElementById(id);
  }

  function eigen(objekt, schluessel) {
    return objekt != null && Object.prototype.hasOwnProperty.call(objekt, schluessel);
  }

  // ---------- Theme (first, so the page never flashes the wrong one) ----------

  const wurzel = document.documentElement;
  let themaWechselTimer = null;

  (function themaMigrieren() {
    const jetzt = speicherLesen('qv_thema');
    if (jetzt !== null && jetzt !== '') return;
    const alt = speicherLesen('qv_theme');
    if (alt !== null && alt !== '') speicherSchreiben('qv_thema', alt);
  })();

  function themaAktuell() {
    const gespeichert = speicherLesen('qv_thema');
    if (gespeichert === 'dunkel' || gespeichert === 'hell') return gespeichert;
    const dunkel = window.matchMedia && window.matchMedia('(prefers-color-scheme: dark)').matches;
    return dunkel ? 'dunkel' : 'hell';
  }

  function themaAnwenden(name, sanft) {
    if (sanft) {
      wurzel.classList.add('a-thema-wechsel');
      clearTimeout(themaWechselTimer);
      themaWechselTimer = setTimeout(function () {
        wurzel.classList.remove('a-thema-wechsel');
      }, 420);
    }
    if (name === 'dunkel') wurzel.setAttribute('data-thema', 'dunkel');
    else wurzel.removeAttribute('data-thema');
    speicherSchreiben('qv_thema', name);
    const mond = el('a-thema-mond');
    const sonne = el('a-thema-sonne');
    // The icons are SVG elements, which have no hidden property: set the attribute.
    if (mond) mond.toggleAttribute('hidden', name === 'dunkel');
    if (sonne) sonne.toggleAttribute('hidden', name !== 'dunkel');
  }

  themaAnwenden(themaAktuell(), false);

  // ---------- APP, the contract with the views script ----------

  // Same value as the host's default basis_url.
  const STANDARD_BASIS = 'https://quorvalent.example';
  const ANZEIGENAME = 'Anleger';

  const basisRoh = typeof window.__QV_BASIS__ === 'string' && window.__QV_BASIS__ !== ''
    ? window.__QV_BASIS__ : STANDARD_BASIS;
  const basis = basisRoh.replace(/\/+$/, '');

  // Taken once; it stays inside this script and is never published on APP.
  const host = window.__QV_HOST__ && typeof window.__QV_HOST__.invoke === 'function'
    ? window.__QV_HOST__ : null;

  const zustand = {
    ansicht: 'laden',
    zurueckZiel: 'uebersicht',
    navAktiv: 'uebersicht',
    pfTabWunsch: null,
    feed: null,
    konto: { angemeldet: false, email: null },
    geo: null,
  };

  const APP = {
    basis: basis,
    build: null,
    bereit: false,
    zustand: zustand,
    ansichten: {},
    el: el,
  };
  window.APP = APP;

  // ---------- Display helpers ----------

  const bewegungReduziert = window.matchMedia
    ? window.matchMedia('(prefers-reduced-motion: reduce)') : { matches: false };

  APP.heuteIso = function () {
    return new Date().toISOString().slice(0, 10);
  };

  function logoKuerzel(ticker) {
    if (ticker == null || ticker === '') return '?';
    return String(ticker).split('.')[0].slice(0, 4).toUpperCase() || '?';
  }

  APP.logoElement = function (ticker, klein, logoPfad) {
    const bild = document.createElement('img');
    bild.className = klein ? 'a-logo klein' : 'a-logo';
    bild.alt = '';
    bild.loading = 'lazy';
    bild.addEventListener('error', function () {
      if (!bild.isConnected) return;
      const ersatz = document.createElement('span');
      ersatz.className = klein ? 'a-logo-ersatz klein' : 'a-logo-ersatz';
      ersatz.textContent = logoKuerzel(ticker);
      bild.replaceWith(ersatz);
    });
    bild.src = logoPfad
      ? basis + '/' + String(logoPfad).replace(/^\/+/, '')
      : basis + '/assets/logos/' + String(ticker == null ? '' : ticker).replace(/\./g, '_') + '.png';
    return bild;
  };

  APP.pill = function (pct, anhang) {
    const pill = document.createElement('span');
    let text;
    if (typeof pct !== 'number' || Number.isNaN(pct)) {
      pill.className = 'a-pill neutral';
      text = 'k. A.';
    } else {
      const H = window.H;
      const klasse = H && typeof H.deltaKlasse === 'function' ? H.deltaKlasse(pct) : (pct >= 0 ? 'pos' : 'neg');
      pill.className = 'a-pill ' + klasse;
      text = H && typeof H.fmtDelta === 'function' ? String(H.fmtDelta(pct)) : pct.toFixed(1) + ' %';
    }
    if (anhang != null && anhang !== '') text += ' · ' + anhang;
    pill.textContent = text;
    return pill;
  };

  APP.zaehleHoch = function (ziel, wert, format) {
    if (!ziel) return;
    if (bewegungReduziert.matches || typeof wert !== 'number' || !Number.isFinite(wert)) {
      ziel.innerHTML = format(wert);
      return;
    }
    let start = null;
    function bild(zeit) {
      if (start === null) start = zeit;
      const f = Math.min(1, (zeit - start) / 650);
      if (f >= 1) {
        ziel.innerHTML = format(wert);
        return;
      }
      const e = 1 - Math.pow(1 - f, 3);
      ziel.innerHTML = format(wert * e);
      window.requestAnimationFrame(bild);
    }
    window.requestAnimationFrame(bild);
  };

  APP.stagger = function (container) {
    if (!container) return;
    Array.prototype.forEach.call(container.children, function (kind, i) {
      kind.style.setProperty('--i', String(Math.min(i, 12)));
    });
    container.classList.add('a-stagger');
  };

  const schonGerendert = new Set();
  APP.erstesRendern = function (schluessel) {
    if (schonGerendert.has(schluessel)) return false;
    schonGerendert.add(schluessel);
    return true;
  };

  function statusSetzen(ok, text) {
    const punkt = el('a-status-punkt');
    const zeile = el('a-status-text');
    if (punkt) punkt.className = 'a-status-punkt ' + (ok ? 'ok' : 'fehler');
    if (zeile) zeile.textContent = text;
  }
  APP.statusSetzen = statusSetzen;

  // ---------- Feed: read state, badge and refresh ----------

  const GELESEN_MAX = 200;

  function gelesenListe() {
    const roh = speicherLesen('qv_gelesen');
    if (roh === null || roh === '') return [];
    try {
      const liste = JSON.parse(roh);
      return Array.isArray(liste) ? liste : [];
    } catch (e) {
      return [];
    }
  }

  function eintraege() {
    const feed = zustand.feed;
    return feed && Array.isArray(feed.eintraege) ? feed.eintraege : [];
  }

  function istNeu(eintrag) {
    return gelesenListe().indexOf(eintrag ? eintrag.datei : undefined) < 0;
  }

  function feedZaehler() {
    const gelesen = gelesenListe();
    let neu = 0;
    eintraege().forEach(function (e) {
      if (gelesen.indexOf(e ? e.datei : undefined) < 0) neu += 1;
    });
    const zaehler = el('a-feed-zaehler');
    if (!zaehler) return;
    zaehler.textContent = String(neu);
    zaehler.hidden = neu === 0;
  }

  function alsGelesen(eintrag) {
    const datei = eintrag ? eintrag.datei : undefined;
    const liste = gelesenListe();
    if (datei != null && liste.indexOf(datei) < 0) {
      liste.unshift(datei);
      speicherSchreiben('qv_gelesen', JSON.stringify(liste.slice(0, GELESEN_MAX)));
    }
    feedZaehler();
  }

  function neuesteDatei(feed) {
    const n = feed && feed.neuestes;
    return n && n.datei != null ? n.datei : null;
  }

  function buildKurz(build) {
    return build != null && String(build) !== '' ? ' · Build ' + String(build).slice(0, 7) : '';
  }

  // Never throws: every failure ends as "Feed nicht erreichbar" (once booted).
  async function feedLaden() {
    let dokument;
    try {
      const antwort = await fetch(basis + '/daten/feed.json?t=' + Date.now(), { cache: 'no-store' });
      if (!antwort.ok) throw new Error('HTTP ' + antwort.status);
      dokument = await antwort.json();
      if (dokument === null || typeof dokument !== 'object' || Array.isArray(dokument)) {
        throw new Error('Feed ist kein Objekt');
      }
    } catch (e) {
      if (APP.bereit) statusSetzen(false, 'Feed nicht erreichbar');
      return;
    }
    const neu = zustand.feed === null || neuesteDatei(dokument) !== neuesteDatei(zustand.feed);
    zustand.feed = dokument;
    feedZaehler();
    if (!APP.bereit) return;
    if (neu) {
      try {
        neuRendern('feed');
      } catch (e) {
        console.error(e);
      }
    }
    statusSetzen(true, 'Verbunden' + buildKurz(dokument.build));
  }

  APP.eintraege = eintraege;
  APP.istNeu = istNeu;
  APP.alsGelesen = alsGelesen;
  APP.feedLaden = feedLaden;

  // ---------- Views and navigation ----------

  const ANSICHTEN = ['laden', 'uebersicht', 'briefing', 'ausgaben', 'portfolio', 'marktmap', 'sektoren',
    'signale', 'thesen', 'geopolitik', 'bitcoin', 'mehr', 'einstellungen', 'lesen', 'seite', 'fehler'];

  const TITEL = {
    briefing: 'Mein Briefing',
    ausgaben: 'Ausgaben',
    portfolio: 'Portfolio',
    marktmap: 'Markt-Map',
    sektoren: 'Sektoren',
    signale: 'Signal-Center',
    thesen: 'Thesen',
    geopolitik: 'Geopolitik',
    bitcoin: 'Bitcoin',
    mehr: 'Mehr',
    einstellungen: 'Einstellungen',
    fehler: 'Verbindung',
    laden: 'Quorvalent',
  };

  const EDITIONEN = { daily: 'Daily', weekly: 'Weekly', hotstocks: 'Hot Stocks' };

  function begruessung(stunde) {
    const gruss = stunde < 12 ? 'Guten Morgen' : stunde < 18 ? 'Guten Tag' : 'Guten Abend';
    return gruss + ', ' + ANZEIGENAME;
  }

  function kopfTitel(name) {
    if (name === 'uebersicht') return begruessung(new Date().getHours());
    return eigen(TITEL, name) ? TITEL[name] : '';
  }

  function renderer(name) {
    const fn = eigen(APP.ansichten, name) ? APP.ansichten[name] : null;
    return typeof fn === 'function' ? fn : null;
  }

  // The settings page arrives with its own module; the view is reachable already.
  function einstellungenRendern() {}

  function leisteMarkieren(name) {
    let markiert = name;
    if (name === 'lesen') markiert = 'ausgaben';
    else if (name === 'seite') markiert = zustand.navAktiv || 'mehr';
    const tab = zustand.pfTabWunsch || 'uebersicht';
    document.querySelectorAll('#a-leiste .a-nav-punkt').forEach(function (punkt) {
      let an = punkt.getAttribute('data-ansicht') === markiert;
      if (an && markiert === 'portfolio') an = (punkt.getAttribute('data-pftab') || 'uebersicht') === tab;
      punkt.classList.toggle('aktiv', an);
    });
  }

  function ansichtZeigen(name) {
    if (!APP.bereit && name !== 'fehler' && name !== 'laden' && name !== 'einstellungen') return;
    zustand.ansicht = name;
    ANSICHTEN.forEach(function (v) {
      const s = el('ansicht-' + v);
      if (s) s.classList.remove('aktiv');
    });
    const sektion = el('ansicht-' + name);
    if (sektion) sektion.classList.add('aktiv');
    const titel = el('a-kopf-titel');
    if (titel) titel.textContent = kopfTitel(name);
    leisteMarkieren(name);
    if (name === 'einstellungen') {
      einstellungenRendern();
      return;
    }
    const fn = renderer(name);
    if (fn) fn();
  }

  function neuRendern(grund) {
    if (!APP.bereit) return;
    if (zustand.ansicht === 'einstellungen') {
      einstellungenRendern();
      return;
    }
    const fn = renderer(zustand.ansicht);
    if (fn) fn(grund);
  }

  function istRahmen(name) {
    return name === 'lesen' || name === 'seite';
  }

  // One back step always leaves the frames, however many were opened in a row.
  function zurueckZielMerken() {
    if (!istRahmen(zustand.ansicht)) zustand.zurueckZiel = zustand.ansicht;
  }

  function zurueck() {
    ansichtZeigen(zustand.zurueckZiel || 'uebersicht');
  }

  function briefingLesen(eintrag) {
    zurueckZielMerken();
    const rahmen = el('a-lesen-rahmen');
    if (rahmen) rahmen.src = basis + '/lesen.html?f=' + encodeURIComponent(eintrag.datei);
    const edition = eigen(EDITIONEN, eintrag.edition) ? EDITIONEN[eintrag.edition] : 'Briefing';
    const datum = eintrag.datum_text || eintrag.datum || '';
    const titel = el('a-lesen-titel');
    if (titel) titel.textContent = edition + ' · ' + datum;
    alsGelesen(eintrag);
    ansichtZeigen('lesen');
  }

  const ABSOLUT = /^https?:/i;
  const SEITENNAME = /^[a-z0-9_-]+\.html(\?|#|$)/i;

  function seiteOeffnen(pfad, titel) {
    zurueckZielMerken();
    const ziel = pfad == null ? '' : String(pfad);
    const rahmen = el('a-seiten-rahmen');
    if (rahmen) rahmen.src = ABSOLUT.test(ziel) ? ziel : basis + '/' + ziel;
    const kopf = el('a-seite-titel');
    if (kopf) kopf.textContent = titel == null ? '' : String(titel);
    ansichtZeigen('seite');
  }

  APP.ansichtZeigen = ansichtZeigen;
  APP.neuRendern = neuRendern;
  APP.briefingLesen = briefingLesen;
  APP.seiteOeffnen = seiteOeffnen;

  // The host's tray entry calls this; before the boot or with an empty feed it does nothing.
  window.__QV_NEUESTES = function () {
    if (!APP.bereit) return;
    const liste = eintraege();
    if (liste.length === 0) return;
    briefingLesen(liste[0]);
  };

  // ---------- Display currency ----------

  function waehrungAktuell() {
    const H = window.H;
    if (H && typeof H.waehrung === 'function') return H.waehrung();
    return speicherLesen('qv_waehrung') === 'USD' ? 'USD' : 'EUR';
  }

  function waehrungUI() {
    const aktuell = waehrungAktuell();
    document.querySelectorAll('#a-waehrung-wahl [data-waehrung]').forEach(function (knopf) {
      knopf.classList.toggle('aktiv', knopf.getAttribute('data-waehrung') === aktuell);
    });
  }

  function portfolioSeite() {
    const seiten = window.SEITEN;
    return seiten && typeof seiten.portfolio === 'function' ? seiten.portfolio : null;
  }

  // The website's portfolio dashboard draws itself; every other view re-renders.
  function inhaltNeuZeichnen(grund) {
    const seite = portfolioSeite();
    if (zustand.ansicht === 'portfolio' && seite) seite.call(window.SEITEN);
    else neuRendern(grund);
  }

  function waehrungSetzen(w) {
    const H = window.H;
    if (H && typeof H.waehrungSetzen === 'function') H.waehrungSetzen(w);
    else speicherSchreiben('qv_waehrung', w);
    waehrungUI();
    inhaltNeuZeichnen('waehrung');
  }

  // ---------- Palette ----------

  // The palette is drawn by its own module; before the boot it never opens.
  function paletteOeffnen() {
    if (!APP.bereit) return;
  }

  // ---------- Boot loader ----------

  let bootLaeuft = false;

  // Time stamps of the start, read by the start-up benchmark; they change nothing on the page.
  function stempel(name) {
    if (window.performance && typeof performance.mark === 'function') performance.mark('qv-' + name);
  }

  function ladeZeile(text) {
    const zeile = el('a-lade-status');
    if (zeile) zeile.textContent = text;
  }

  function dateiLaden(element) {
    return new Promise(function (fertig) {
      element.addEventListener('load', function () { fertig(true); });
      element.addEventListener('error', function () { fertig(false); });
      document.head.appendChild(element);
    });
  }

  function skriptLaden(pfad) {
    const skript = document.createElement('script');
    skript.src = basis + '/' + pfad;
    return dateiLaden(skript);
  }

  function stilLaden(pfad) {
    const link = document.createElement('link');
    link.rel = 'stylesheet';
    link.href = basis + '/' + pfad;
    return dateiLaden(link);
  }

  function vorhanden(name) {
    return window[name] !== undefined && window[name] !== null;
  }

  const DATEN_GRUPPE = ['daten/universum.js', 'daten/universum_kurse.js', 'daten/quartale.js',
    'daten/dividenden.js', 'daten/krypto.js'];

  // Order is binding: H and PF bind DATEN when they load.
  const LOGIK = [
    ['assets/api.js', 'API'],
    ['assets/charts.js', 'CHARTS'],
    ['assets/app.js', 'H'],
    ['assets/portfolio.js', 'PF'],
    ['assets/portfolio_analyse.js', null],
    ['assets/portfolio_szenarien.js', null],
  ];

  function portfolioMigrieren() {
    try {
      const jetzigRoh = window.localStorage.getItem('qv_portfolio_v2');
      if (jetzigRoh !== null) {
        const jetzig = JSON.parse(jetzigRoh);
        if (jetzig && Array.isArray(jetzig.transaktionen) && jetzig.transaktionen.length > 0) return;
      }
      const altRoh = window.localStorage.getItem('qv_app_portfolio_v1');
      if (altRoh === null) return;
      const alt = JSON.parse(altRoh);
      if (!alt || !Array.isArray(alt.transaktionen) || alt.transaktionen.length === 0) return;
      window.localStorage.setItem('qv_portfolio_v2', JSON.stringify({
        transaktionen: alt.transaktionen,
        snapshots: Array.isArray(alt.snapshots) ? alt.snapshots : [],
      }));
    } catch (e) {
      // Unreadable store or no storage: start fresh, the old key stays as it is.
    }
  }

  async function kontoLaden() {
    const konto = window.KONTO;
    if (!konto || !konto.verfuegbar) return;
    let status;
    try {
      status = await konto.status();
    } catch (e) {
      return;
    }
    if (!status || !status.angemeldet) return;
    zustand.konto = { angemeldet: true, email: status.email ? status.email : null };
    try {
      const antwort = await konto.transaktionen();
      // Only a real list replaces the local mirror; anything else would wipe it.
      if (antwort && Array.isArray(antwort.transaktionen)) {
        window.PF.speichern({
          transaktionen: antwort.transaktionen,
          snapshots: Array.isArray(antwort.snapshots) ? antwort.snapshots : [],
        });
      }
    } catch (e) {
      // The last mirror stays.
    }
  }

  function fehlerMeldung(fehler) {
    if (fehler !== null && typeof fehler === 'object' && 'message' in fehler) return String(fehler.message);
    return String(fehler);
  }

  function fehlerZeigen(fehler) {
    statusSetzen(false, 'Getrennt');
    const text = el('a-fehler-text');
    if (text) {
      text.textContent = 'Die App erreicht „' + basis + '“ nicht oder die Module sind unvollständig. ' +
        'Bitte Internetverbindung prüfen — die Datenquelle lässt sich in den Einstellungen ändern.';
    }
    const detail = el('a-fehler-detail');
    if (detail) detail.textContent = 'Details: ' + fehlerMeldung(fehler);
    ANSICHTEN.forEach(function (v) {
      const s = el('ansicht-' + v);
      if (s) s.classList.remove('aktiv');
    });
    el('ansicht-fehler').classList.add('aktiv');
    zustand.ansicht = 'fehler';
    bootLaeuft = false;
  }

  async function boot() {
    if (bootLaeuft) return;
    bootLaeuft = true;
    statusSetzen(false, 'Verbinde …');
    stempel('boot');
    try {
      ladeZeile('Lade Konfiguration …');
      if (!await skriptLaden('konfig.js?t=' + Date.now())) throw new Error('konfig.js nicht erreichbar');
      stempel('konfig');
      await skriptLaden('daten/version.js?t=' + Date.now());
      stempel('version');
      APP.build = window.__BUILD != null && String(window.__BUILD) !== '' ? String(window.__BUILD) : null;
      const v = '?v=' + encodeURIComponent(APP.build !== null ? APP.build : String(Date.now()));

      ladeZeile('Lade Markenwelt …');
      const stilGeladen = await stilLaden('assets/stil.css' + v);
      stempel('stil');
      // From here on relative addresses in module output resolve against the base.
      if (!document.querySelector('base')) {
        const b = document.createElement('base');
        b.href = basis + '/';
        document.head.appendChild(b);
      }

      ladeZeile('Lade Tagesdaten …');
      if (!await skriptLaden('daten/daten.js' + v) || !vorhanden('DATEN')) throw new Error('daten.js nicht ladbar');
      stempel('daten');
      await Promise.all(DATEN_GRUPPE.map(function (pfad) { return skriptLaden(pfad + v); }));
      stempel('datengruppe');

      ladeZeile('Lade Rechenwerk …');
      for (const [pfad, global] of LOGIK) {
        const geladen = await skriptLaden(pfad + v);
        if (!geladen || (global !== null && !vorhanden(global))) throw new Error(pfad + ' nicht ladbar');
      }
      if (!stilGeladen) console.warn('stil.css nicht ladbar — App läuft mit Fallback-Tokens.');

      stempel('rechenwerk');
      portfolioMigrieren();

      if (typeof window.API.init === 'function') {
        const start = window.API.init();
        if (start && typeof start.catch === 'function') start.catch(function (e) { console.warn(e); });
      }

      await kontoLaden();
      stempel('konto');

      APP.bereit = true;
      await feedLaden();
      stempel('feed');
      statusSetzen(true, 'Verbunden' + buildKurz(APP.build));
      // The modules own the currency now; the mark must follow them, not the page's key.
      waehrungUI();
      ansichtZeigen(zustand.navAktiv || 'uebersicht');
      stempel('bereit');
      requestAnimationFrame(function () { setTimeout(function () { stempel('gezeichnet'); }, 0); });
    } catch (fehler) {
      fehlerZeigen(fehler);
    }
  }

  // ---------- Bindings ----------

  function markeLaden() {
    const logo = el('a-marke-logo');
    if (!logo) return;
    logo.addEventListener('load', function () { logo.hidden = false; });
    logo.addEventListener('error', function () { logo.hidden = true; });
    logo.src = basis + '/assets/logo_offiziell.svg';
  }

  function klickBehandeln(ev) {
    const ziel = ev.target instanceof Element ? ev.target : ev.target && ev.target.parentElement;
    if (!ziel) return;

    const link = ziel.closest('a[href]');
    if (link) {
      const href = link.getAttribute('href');
      if (href.charAt(0) === '#') {
        ev.preventDefault();
        return;
      }
      if (SEITENNAME.test(href) || ABSOLUT.test(href)) {
        ev.preventDefault();
        seiteOeffnen(href, link.textContent.trim().slice(0, 60));
        return;
      }
    }

    const knopf = ziel.closest('[data-ansicht]');
    if (knopf) {
      const ansicht = knopf.getAttribute('data-ansicht');
      if (knopf.closest('#a-leiste')) zustand.navAktiv = ansicht;
      if (knopf.hasAttribute('data-pftab')) zustand.pfTabWunsch = knopf.getAttribute('data-pftab');
      else if (ansicht !== 'portfolio') zustand.pfTabWunsch = null;
      ansichtZeigen(ansicht);
      return;
    }

    const einbettung = ziel.closest('[data-seite-embed]');
    if (einbettung) {
      seiteOeffnen(einbettung.getAttribute('data-seite-embed'), einbettung.getAttribute('data-titel') || '');
      return;
    }

    const waehrung = ziel.closest('#a-waehrung-wahl button');
    if (waehrung) waehrungSetzen(waehrung.getAttribute('data-waehrung'));
  }

  function tasteBehandeln(ev) {
    if (ev.key === 'Escape' && istRahmen(zustand.ansicht)) zurueck();
    if ((ev.ctrlKey || ev.metaKey) && (ev.key === 'k' || ev.key === 'K')) {
      ev.preventDefault();
      paletteOeffnen();
    }
  }

  function themaUmschalten() {
    themaAnwenden(themaAktuell() === 'dunkel' ? 'hell' : 'dunkel', true);
    // Charts read their colours from the tokens when they draw.
    setTimeout(function () { inhaltNeuZeichnen('thema'); }, 60);
  }

  function binden(id, handler) {
    const knopf = el(id);
    if (knopf) knopf.addEventListener('click', handler);
  }

  markeLaden();

  document.addEventListener('click', klickBehandeln);
  document.addEventListener('keydown', tasteBehandeln);
  binden('a-lesen-zurueck', zurueck);
  binden('a-seite-zurueck', zurueck);
  binden('a-palette-knopf', paletteOeffnen);
  binden('a-thema-knopf', themaUmschalten);
  binden('a-erneut', function () { boot(); });
  binden('a-fehler-einstellungen', function () { ansichtZeigen('einstellungen'); });

  waehrungUI();

  boot();

  setInterval(feedLaden, 90000);
  setInterval(function () {
    if (APP.bereit) document.dispatchEvent(new CustomEvent('a-takt'));
  }, 120000);

  let resizeTimer = null;
  window.addEventListener('resize', function () {
    clearTimeout(resizeTimer);
    resizeTimer = setTimeout(function () {
      document.dispatchEvent(new CustomEvent('a-resize'));
    }, 180);
  });

})();
