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

  // The theme on screen. A full store refuses the write of a switch, so the stored key
  // can lag behind what is shown; toggles and marks follow the screen.
  function themaGezeigt() {
    return wurzel.getAttribute('data-thema') === 'dunkel' ? 'dunkel' : 'hell';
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

  // Every member of APP, in one place. The functions are defined further down in this script;
  // the views script adds `wertModal` (the security pop-up for a ticker; callers test for it)
  // and fills `ansichten`. Nothing else is published.
  const APP = {
    basis: basis, // the website modules' base, without trailing "/"; never changes
    build: null, // the data build id from __BUILD, set by the boot
    bereit: false, // true once the boot has completed, never reset
    zustand: zustand, // the UI state record above
    ansichten: {}, // view name -> render function (optional reason "feed", "waehrung", "thema")
    // guarded web storage: a failed read is an absent key, a failed write is ignored
    speicherLesen: speicherLesen,
    speicherSchreiben: speicherSchreiben,
    // display helpers
    el: el,
    knoten: knoten,
    heuteIso: heuteIso,
    logoElement: logoElement,
    pill: pill,
    zaehleHoch: zaehleHoch,
    stagger: stagger,
    erstesRendern: erstesRendern,
    statusSetzen: statusSetzen,
    // feed services
    eintraege: eintraege,
    istNeu: istNeu,
    alsGelesen: alsGelesen,
    feedLaden: feedLaden,
    // navigation services
    ansichtZeigen: ansichtZeigen,
    ansichtWaehlen: ansichtWaehlen,
    neuRendern: neuRendern,
    briefingLesen: briefingLesen,
    seiteOeffnen: seiteOeffnen,
  };
  window.APP = APP;

  // ---------- Display helpers ----------

  const bewegungReduziert = window.matchMedia
    ? window.matchMedia('(prefers-reduced-motion: reduce)') : { matches: false };

  // The page's one DOM builder. A value only ever becomes the element's text, never markup;
  // null and undefined leave it empty.
  function knoten(tag, klasse, text) {
    const k = document.createElement(tag);
    if (klasse) k.className = klasse;
    if (text !== undefined && text !== null) k.textContent = String(text);
    return k;
  }

  function heuteIso() {
    return new Date().toISOString().slice(0, 10);
  }

  function logoKuerzel(ticker) {
    if (ticker == null || ticker === '') return '?';
    return String(ticker).split('.')[0].slice(0, 4).toUpperCase() || '?';
  }

  function logoElement(ticker, klein, logoPfad) {
    const bild = knoten('img', klein ? 'a-logo klein' : 'a-logo');
    bild.alt = '';
    bild.loading = 'lazy';
    bild.addEventListener('error', function () {
      if (!bild.isConnected) return;
      bild.replaceWith(knoten('span', klein ? 'a-logo-ersatz klein' : 'a-logo-ersatz', logoKuerzel(ticker)));
    });
    bild.src = logoPfad
      ? basis + '/' + String(logoPfad).replace(/^\/+/, '')
      : basis + '/assets/logos/' + String(ticker == null ? '' : ticker).replace(/\./g, '_') + '.png';
    return bild;
  }

  function pill(pct, anhang) {
    let klasse;
    let text;
    if (typeof pct !== 'number' || Number.isNaN(pct)) {
      klasse = 'a-pill neutral';
      text = 'k. A.';
    } else {
      const H = window.H;
      klasse = 'a-pill ' + (H && typeof H.deltaKlasse === 'function' ? H.deltaKlasse(pct) : (pct >= 0 ? 'pos' : 'neg'));
      text = H && typeof H.fmtDelta === 'function' ? String(H.fmtDelta(pct)) : pct.toFixed(1) + ' %';
    }
    if (anhang != null && anhang !== '') text += ' · ' + anhang;
    return knoten('span', klasse, text);
  }

  function zaehleHoch(ziel, wert, format) {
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
  }

  function stagger(container) {
    if (!container) return;
    Array.prototype.forEach.call(container.children, function (kind, i) {
      kind.style.setProperty('--i', String(Math.min(i, 12)));
    });
    container.classList.add('a-stagger');
  }

  const schonGerendert = new Set();
  function erstesRendern(schluessel) {
    if (schonGerendert.has(schluessel)) return false;
    schonGerendert.add(schluessel);
    return true;
  }

  function statusSetzen(ok, text) {
    const punkt = el('a-status-punkt');
    const zeile = el('a-status-text');
    if (punkt) punkt.className = 'a-status-punkt ' + (ok ? 'ok' : 'fehler');
    if (zeile) zeile.textContent = text;
  }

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

  // Only a record that names its issue can be drawn, opened and marked read; anything
  // else in the list would stay unread for ever and open an empty reader. This filter is
  // the only check: the views take every entry of eintraege() as such a record.
  function lesbarerEintrag(e) {
    return e !== null && typeof e === 'object' && !Array.isArray(e) && typeof e.datei === 'string' && e.datei !== '';
  }

  function eintraege() {
    const feed = zustand.feed;
    return feed && Array.isArray(feed.eintraege) ? feed.eintraege.filter(lesbarerEintrag) : [];
  }

  function istNeu(eintrag) {
    return gelesenListe().indexOf(eintrag ? eintrag.datei : undefined) < 0;
  }

  function feedZaehler() {
    const gelesen = gelesenListe();
    let neu = 0;
    eintraege().forEach(function (e) {
      if (gelesen.indexOf(e.datei) < 0) neu += 1;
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

  // The refresh still waiting for the base. A feed that never answers would otherwise keep
  // one of the web view's few connections to the base per refresh, until none is left for
  // the views: the next refresh ends the one before it, which then counts as failed.
  let feedAnfrage = null;

  // Never throws: every failure ends as "Feed nicht erreichbar" (once booted).
  async function feedLaden() {
    if (feedAnfrage !== null) feedAnfrage.abort();
    const anfrage = new AbortController();
    feedAnfrage = anfrage;
    let dokument;
    try {
      const antwort = await fetch(basis + '/daten/feed.json?t=' + Date.now(), { cache: 'no-store', signal: anfrage.signal });
      if (!antwort.ok) throw new Error('HTTP ' + antwort.status);
      dokument = await antwort.json();
      if (dokument === null || typeof dokument !== 'object' || Array.isArray(dokument)) {
        throw new Error('Feed ist kein Objekt');
      }
    } catch (e) {
      if (APP.bereit) statusSetzen(false, 'Feed nicht erreichbar');
      return;
    } finally {
      if (feedAnfrage === anfrage) feedAnfrage = null;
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

  // ---------- Views and navigation ----------

  // Every view of the page, the registry the view switch reads. Each has its section
  // "ansicht-<name>" and a head title. `vorBoot` marks the views that need no module and
  // may therefore be shown before the boot has completed. `zeichnen` is the drawing of a view
  // the shell owns; every other view is drawn by its renderer in APP.ansichten (ansichten.js).
  const ANSICHTEN = {
    laden: { titel: 'Quorvalent', vorBoot: true },
    uebersicht: { titel: function () { return begruessung(new Date().getHours()); } },
    briefing: { titel: 'Mein Briefing' },
    ausgaben: { titel: 'Ausgaben' },
    portfolio: { titel: 'Portfolio' },
    marktmap: { titel: 'Markt-Map' },
    sektoren: { titel: 'Sektoren' },
    signale: { titel: 'Signal-Center' },
    thesen: { titel: 'Thesen' },
    geopolitik: { titel: 'Geopolitik' },
    bitcoin: { titel: 'Bitcoin' },
    mehr: { titel: 'Mehr' },
    einstellungen: { titel: 'Einstellungen', vorBoot: true, zeichnen: einstellungenRendern },
    lesen: { titel: '' },
    seite: { titel: '' },
    fehler: { titel: 'Verbindung', vorBoot: true },
  };

  function ansichtEintrag(name) {
    return eigen(ANSICHTEN, name) ? ANSICHTEN[name] : null;
  }

  const EDITIONEN = { daily: 'Daily', weekly: 'Weekly', hotstocks: 'Hot Stocks' };

  function begruessung(stunde) {
    const gruss = stunde < 12 ? 'Guten Morgen' : stunde < 18 ? 'Guten Tag' : 'Guten Abend';
    return gruss + ', ' + ANZEIGENAME;
  }

  function kopfTitel(name) {
    const eintrag = ansichtEintrag(name);
    if (!eintrag) return '';
    return typeof eintrag.titel === 'function' ? eintrag.titel() : eintrag.titel;
  }

  function renderer(name) {
    const eintrag = ansichtEintrag(name);
    const fn = eintrag && eintrag.zeichnen ? eintrag.zeichnen : eigen(APP.ansichten, name) ? APP.ansichten[name] : null;
    return typeof fn === 'function' ? fn : null;
  }

  // ---------- Settings page and diagnostics ----------
  // Every drawing builds fresh elements; an answer that arrives later writes only
  // into the elements of the drawing that asked, and only while they are shown.

  const POLL_STANDARD = 300;
  const POLL_MIN = 30;
  const POLL_MAX = 3600;
  const PORT_STANDARD = 8777;
  // A status answer is a few bytes; anything this large is not one.
  const PROBE_MAX_BYTES = 1024 * 1024;

  function hostAufruf(befehl, argumente) {
    // A bridge that throws instead of rejecting must not break the drawing.
    return new Promise(function (ok) { ok(host.invoke(befehl, argumente)); });
  }

  function feldZeile(name, hinweis, steuerung) {
    const zeile = knoten('div', 'a-feld-zeile');
    const links = knoten('div', 'a-feld-text');
    if (name) links.appendChild(knoten('div', 'a-feld-name', name));
    if (hinweis) links.appendChild(knoten('div', 'a-feld-hinweis', hinweis));
    zeile.appendChild(links);
    zeile.appendChild(steuerung);
    return zeile;
  }

  // A segmented switch; `attribut` carries each button's value.
  function segmente(id, name, attribut, knoepfe) {
    const gruppe = knoten('div', 'a-segmente');
    gruppe.id = id;
    gruppe.setAttribute('role', 'group');
    gruppe.setAttribute('aria-label', name);
    knoepfe.forEach(function (k) {
      const knopf = knoten('button', '', k[1]);
      knopf.type = 'button';
      knopf.setAttribute(attribut, k[0]);
      gruppe.appendChild(knopf);
    });
    return gruppe;
  }

  function segmentMarkieren(gruppe, attribut, wert) {
    gruppe.querySelectorAll('button').forEach(function (knopf) {
      const an = knopf.getAttribute(attribut) === wert;
      knopf.classList.toggle('aktiv', an);
      knopf.setAttribute('aria-pressed', an ? 'true' : 'false');
    });
  }

  function segmentWert(gruppe, attribut) {
    const knopf = gruppe.querySelector('button.aktiv');
    return knopf ? knopf.getAttribute(attribut) : null;
  }

  function segmentKlick(gruppe, attribut, handler) {
    gruppe.addEventListener('click', function (ev) {
      const knopf = ev.target instanceof Element ? ev.target.closest('button') : null;
      if (knopf && gruppe.contains(knopf)) handler(knopf.getAttribute(attribut));
    });
  }

  function textFeld(id, name, typ) {
    const feld = knoten('input');
    feld.type = typ || 'text';
    feld.id = id;
    feld.setAttribute('aria-label', name);
    feld.autocomplete = 'off';
    feld.spellcheck = false;
    return feld;
  }

  function schalter(id, name) {
    const label = knoten('label', 'a-schalter');
    const kasten = knoten('input');
    kasten.type = 'checkbox';
    kasten.id = id;
    kasten.setAttribute('aria-label', name);
    label.appendChild(kasten);
    label.appendChild(knoten('span', 'a-schalter-bahn'));
    return label;
  }

  // Leading decimal integer with an optional sign, as a person would read the field.
  function pollAusEingabe(text) {
    const treffer = /^\s*([+-]?\d+)/.exec(String(text == null ? '' : text));
    const zahl = treffer ? parseInt(treffer[1], 10) : 0;
    if (!zahl) return POLL_STANDARD;
    return Math.min(POLL_MAX, Math.max(POLL_MIN, zahl));
  }

  function textOderLeer(wert) {
    return typeof wert === 'string' ? wert : '';
  }

  function darstellungKarte() {
    const karte = knoten('div', 'a-karte');
    karte.appendChild(knoten('div', 'a-karte-titel', 'Darstellung'));

    const thema = segmente('e-thema', 'Erscheinungsbild', 'data-t', [['hell', 'Hell'], ['dunkel', 'Dunkel']]);
    segmentMarkieren(thema, 'data-t', themaGezeigt());
    segmentKlick(thema, 'data-t', function (t) {
      themaAnwenden(t, true);
      segmentMarkieren(thema, 'data-t', themaGezeigt());
    });
    karte.appendChild(feldZeile('Erscheinungsbild', 'Gilt sofort, wird lokal gespeichert.', thema));

    const waehrung = segmente('e-waehrung', 'Anzeigewährung', 'data-w', [['EUR', '€ Euro'], ['USD', '$ US-Dollar']]);
    segmentMarkieren(waehrung, 'data-w', waehrungAktuell());
    segmentKlick(waehrung, 'data-w', function (w) {
      waehrungSetzen(w);
      segmentMarkieren(waehrung, 'data-w', waehrungAktuell());
    });
    karte.appendChild(feldZeile('Anzeigewährung',
      'Kurse und Werte in Euro oder US-Dollar — identische Logik wie auf der Website.', waehrung));
    return karte;
  }

  function shellZeilenZeichnen(shell, fuss, satz) {
    const quelle = segmente('e-quelle', 'Datenquelle', 'data-wert', [['domain', 'Domain'], ['lokal', 'Lokal']]);
    segmentMarkieren(quelle, 'data-wert', satz.quelle === 'lokal' ? 'lokal' : 'domain');
    segmentKlick(quelle, 'data-wert', function (w) { segmentMarkieren(quelle, 'data-wert', w); });

    const basisFeld = textFeld('e-basis', 'Basis-URL');
    basisFeld.value = textOderLeer(satz.basis_url);

    const poll = textFeld('e-poll', 'Prüfintervall', 'number');
    poll.min = String(POLL_MIN);
    poll.max = String(POLL_MAX);
    const gespeichert = satz.poll_sekunden;
    poll.value = String(typeof gespeichert === 'number' && gespeichert !== 0 ? gespeichert : POLL_STANDARD);

    const autostart = schalter('e-autostart', 'Mit Windows starten');
    autostart.firstChild.checked = satz.autostart === true;

    const schliessen = segmente('e-schliessen', 'Beim Schließen', 'data-wert', [['tray', 'Tray'], ['beenden', 'Beenden']]);
    segmentMarkieren(schliessen, 'data-wert', satz.beim_schliessen === 'beenden' ? 'beenden' : 'tray');
    segmentKlick(schliessen, 'data-wert', function (w) { segmentMarkieren(schliessen, 'data-wert', w); });

    const ordner = textFeld('e-ordner', 'Lokaler Ordner');
    ordner.value = textOderLeer(satz.lokal_ordner);

    const port = Number.isInteger(satz.lokal_port) && satz.lokal_port > 0 ? satz.lokal_port : PORT_STANDARD;

    const speichern = knoten('button', 'a-knopf', 'Speichern');
    speichern.type = 'button';
    speichern.id = 'e-speichern';
    speichern.addEventListener('click', function () {
      const basisText = basisFeld.value.trim();
      const neu = {
        quelle: segmentWert(quelle, 'data-wert') === 'lokal' ? 'lokal' : 'domain',
        basis_url: basisText !== '' ? basisText : STANDARD_BASIS,
        poll_sekunden: pollAusEingabe(poll.value),
        autostart: autostart.firstChild.checked,
        beim_schliessen: segmentWert(schliessen, 'data-wert') === 'beenden' ? 'beenden' : 'tray',
        lokal_ordner: ordner.value.trim(),
        lokal_port: port,
      };
      // The footnote sits below the diagnostics, out of sight of the button: the answer scrolls it in.
      function melden(text) {
        if (!fuss.isConnected) return;
        fuss.textContent = text;
        fuss.scrollIntoView({ block: 'nearest' });
      }
      hostAufruf('konfig_schreiben', { neu: neu }).then(function () {
        melden('Gespeichert. Autostart gilt sofort — Quelle, Basis-URL und Intervall greifen nach einem App-Neustart.');
      }, function (fehler) {
        melden('Speichern fehlgeschlagen: ' + fehlerMeldung(fehler));
      });
    });

    const neustart = knoten('button', 'a-knopf zart', 'App neu starten');
    neustart.type = 'button';
    neustart.id = 'e-neustart';
    neustart.addEventListener('click', function () {
      hostAufruf('app_neustarten', {}).catch(function () { /* the page shows nothing */ });
    });

    const knoepfe = knoten('div', 'a-feld-knoepfe');
    knoepfe.appendChild(speichern);
    knoepfe.appendChild(document.createTextNode(' '));
    knoepfe.appendChild(neustart);

    shell.replaceChildren(
      feldZeile('Datenquelle', '„Domain“ nutzt die Website unter der Basis-URL. „Lokal“ serviert den ' +
        'website\\-Ordner dieses Rechners (Entwicklung).', quelle),
      feldZeile('Basis-URL', 'Adresse der Website (Domain-Modus).', basisFeld),
      feldZeile('Prüfintervall', 'Sekunden zwischen Feed-Prüfungen für Benachrichtigungen (30–3600).', poll),
      feldZeile('Mit Windows starten', 'Gilt sofort nach dem Speichern.', autostart),
      feldZeile('Beim Schließen', '„Tray“ hält die App für Benachrichtigungen im Hintergrund aktiv.', schliessen),
      feldZeile('Lokaler Ordner', 'Pfad zum website\\-Ordner (nur Lokal-Modus).', ordner),
      feldZeile('', '', knoepfe));
  }

  function shellFuellen(shell, fuss) {
    if (!host) {
      shell.replaceChildren(knoten('div', 'a-leer-hinweis', 'Shell-Einstellungen sind nur in der Desktop-App verfügbar.'));
      return;
    }
    hostAufruf('konfig_lesen', {}).then(function (antwort) {
      if (!shell.isConnected) return;
      const satz = antwort !== null && typeof antwort === 'object' ? antwort : {};
      shellZeilenZeichnen(shell, fuss, satz);
    }, function (fehler) {
      if (!shell.isConnected) return;
      shell.replaceChildren(knoten('div', 'a-leer-hinweis', 'Einstellungen nicht ladbar: ' + fehlerMeldung(fehler)));
    });
  }

  function einstellungenRendern() {
    const wurzelEl = el('einstellungen-wurzel');
    if (!wurzelEl) return;

    const shellKarte = knoten('div', 'a-karte');
    shellKarte.id = 'e-shell-karte';
    shellKarte.appendChild(knoten('div', 'a-karte-titel', 'App-Verhalten'));
    const shell = knoten('div');
    shell.id = 'e-shell';
    shell.appendChild(knoten('div', 'a-leer-hinweis', 'Lade Einstellungen …'));
    shellKarte.appendChild(shell);

    const diagnoseKarte = knoten('div', 'a-karte');
    diagnoseKarte.appendChild(knoten('div', 'a-karte-titel', 'Diagnose'));
    const diagnose = knoten('div');
    diagnose.id = 'e-diagnose';
    diagnoseKarte.appendChild(diagnose);

    const fuss = knoten('div', 'a-fussnote');
    fuss.id = 'e-fuss';

    wurzelEl.replaceChildren(darstellungKarte(), shellKarte, diagnoseKarte, fuss);
    shellFuellen(shell, fuss);
    diagnoseRendern();
  }

  function wahrAehnlich(wert) {
    return wert === true || (typeof wert === 'number' && wert !== 0) || (typeof wert === 'string' && wert !== '');
  }

  // The body as text, or null once it grows past the limit.
  async function begrenztLesen(antwort) {
    if (!antwort.body || typeof antwort.body.getReader !== 'function') return antwort.text();
    const leser = antwort.body.getReader();
    const dekoder = new TextDecoder();
    let text = '';
    let groesse = 0;
    for (;;) {
      const stueck = await leser.read();
      if (stueck.done) break;
      groesse += stueck.value.byteLength;
      if (groesse > PROBE_MAX_BYTES) {
        leser.cancel().catch(function () { /* gone already */ });
        return null;
      }
      text += dekoder.decode(stueck.value, { stream: true });
    }
    return text + dekoder.decode();
  }

  // Whatever the HTTP status: a JSON body with a true-like `ok` is a healthy service.
  async function dienstPruefen(adresse, pfad) {
    let wert;
    try {
      const antwort = await fetch(adresse + pfad, { cache: 'no-store' });
      const text = await begrenztLesen(antwort);
      if (text === null) throw new Error('zu groß');
      wert = JSON.parse(text);
    } catch (e) {
      return { text: 'nicht erreichbar', klasse: 'fehler' };
    }
    const ok = wert !== null && typeof wert === 'object' && eigen(wert, 'ok') && wahrAehnlich(wert.ok);
    return ok ? { text: 'erreichbar', klasse: 'ok' } : { text: 'antwortet nicht', klasse: 'fehler' };
  }

  function dienstAdresse(feld) {
    const konfig = window.KONFIG;
    const wert = konfig !== null && typeof konfig === 'object' ? konfig[feld] : undefined;
    return typeof wert === 'string' ? wert.replace(/\/+$/, '') : '';
  }

  function wertSetzen(zelle, ergebnis) {
    if (!zelle.isConnected) return;
    zelle.textContent = ergebnis.text;
    zelle.className = ergebnis.klasse ? 'a-diag-wert ' + ergebnis.klasse : 'a-diag-wert';
  }

  function dienstZeigen(zelle, feld, pfad) {
    const adresse = dienstAdresse(feld);
    if (adresse === '') {
      wertSetzen(zelle, { text: 'nicht konfiguriert', klasse: '' });
      return;
    }
    dienstPruefen(adresse, pfad).then(function (ergebnis) { wertSetzen(zelle, ergebnis); });
  }

  function versionZeigen(zelle) {
    if (!host) {
      wertSetzen(zelle, { text: 'Browser-Modus', klasse: '' });
      return;
    }
    if (typeof host.getVersion !== 'function') {
      wertSetzen(zelle, { text: 'k. A.', klasse: '' });
      return;
    }
    new Promise(function (ok) { ok(host.getVersion()); }).then(function (version) {
      wertSetzen(zelle, { text: 'v' + String(version), klasse: '' });
    }, function () {
      wertSetzen(zelle, { text: 'k. A.', klasse: '' });
    });
  }

  function kursStand() {
    const daten = window.DATEN;
    const meta = daten !== null && typeof daten === 'object' ? daten.meta : null;
    const stand = meta !== null && typeof meta === 'object' ? meta.kurs_stand : null;
    return stand != null && String(stand) !== '' ? String(stand) : 'k. A.';
  }

  function kontoText() {
    const konto = zustand.konto;
    if (!konto || !konto.angemeldet) return 'nicht angemeldet';
    return 'angemeldet (' + (konto.email ? String(konto.email) : '') + ')';
  }

  function diagnoseRendern() {
    const ziel = el('e-diagnose');
    if (!ziel) return;
    const zellen = {};
    const zeilen = [
      ['basis', 'Datenquelle', APP.basis],
      ['build', 'Daten-Build', APP.build != null && APP.build !== '' ? APP.build : 'k. A.'],
      ['kurs', 'Kursstand des Exports', kursStand()],
      ['live', 'Live-Kurse (Worker)', 'prüfe …'],
      ['backend', 'NAS-Backend', 'prüfe …'],
      ['konto', 'Konto', kontoText()],
      ['version', 'App-Version', 'ermittle …'],
    ].map(function (z) {
      const zeile = knoten('div', 'a-diag-zeile');
      zeile.appendChild(knoten('span', 'a-diag-name', z[1]));
      zellen[z[0]] = knoten('span', 'a-diag-wert', String(z[2]));
      zeile.appendChild(zellen[z[0]]);
      return zeile;
    });
    ziel.replaceChildren.apply(ziel, zeilen);
    dienstZeigen(zellen.live, 'api_basis', '/api/status');
    dienstZeigen(zellen.backend, 'backend_basis', '/api/v2/gesund');
    versionZeigen(zellen.version);
  }

  // ---------- end: Settings page and diagnostics ----------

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

  // The one place where the shown section changes. The error screen comes here directly: it
  // keeps the head title and the sidebar's marks of the page behind it.
  function sektionWechseln(name) {
    zustand.ansicht = name;
    Object.keys(ANSICHTEN).forEach(function (v) {
      const s = el('ansicht-' + v);
      if (s) s.classList.remove('aktiv');
    });
    const sektion = el('ansicht-' + name);
    if (sektion) sektion.classList.add('aktiv');
  }

  // Every view change goes through here: the sidebar, the palette, buttons in the views, the
  // frames, the tray hook, the boot and the error screen's way to the settings.
  function ansichtZeigen(name) {
    const eintrag = ansichtEintrag(name);
    if (!APP.bereit && !(eintrag && eintrag.vorBoot)) return;
    sektionWechseln(name);
    const titel = el('a-kopf-titel');
    if (titel) titel.textContent = kopfTitel(name);
    leisteMarkieren(name);
    const fn = renderer(name);
    if (fn) fn();
  }

  // A view chosen by the person. With `leisteFolgt` the sidebar's mark moves to it (a choice in
  // the sidebar or the palette, a way into the portfolio from a view); a button inside a view
  // leaves the mark where it was. The portfolio opens on the tab asked for; without one it keeps
  // the wish it had, and any other view forgets it.
  function ansichtWaehlen(name, leisteFolgt, tab) {
    if (leisteFolgt) zustand.navAktiv = name;
    if (tab !== undefined && tab !== null) zustand.pfTabWunsch = tab;
    else if (name !== 'portfolio') zustand.pfTabWunsch = null;
    ansichtZeigen(name);
  }

  function neuRendern(grund) {
    if (!APP.bereit) return;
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

  // A load of a frame must add no entry to the window's history, or the mouse's back
  // button walks the frame back under a title and a view that stay. A new frame's first
  // load takes the place of its empty start page, so every load gets a new frame.
  function rahmenLaden(id, adresse) {
    const alt = el(id);
    if (!alt) return;
    const rahmen = alt.cloneNode(false);
    rahmen.src = adresse;
    alt.replaceWith(rahmen);
  }

  function briefingLesen(eintrag) {
    zurueckZielMerken();
    rahmenLaden('a-lesen-rahmen', basis + '/lesen.html?f=' + encodeURIComponent(eintrag.datei));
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
    rahmenLaden('a-seiten-rahmen', ABSOLUT.test(ziel) ? ziel : basis + '/' + ziel);
    const kopf = el('a-seite-titel');
    if (kopf) kopf.textContent = titel == null ? '' : String(titel);
    ansichtZeigen('seite');
  }

  // The host's tray entry calls this; before the boot, or with no issue that can be opened, it does nothing.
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

  const PALETTE_ZIELE = [
    { name: 'Übersicht', ansicht: 'uebersicht', tab: null },
    { name: 'Mein Briefing', ansicht: 'briefing', tab: null },
    { name: 'Ausgaben', ansicht: 'ausgaben', tab: null },
    { name: 'Portfolio', ansicht: 'portfolio', tab: 'uebersicht' },
    { name: 'Transaktionen', ansicht: 'portfolio', tab: 'aktivitaeten' },
    { name: 'Dividenden', ansicht: 'portfolio', tab: 'dividenden' },
    { name: 'Analyse', ansicht: 'portfolio', tab: 'analyse' },
    { name: 'Szenarien', ansicht: 'portfolio', tab: 'szenarien' },
    { name: 'Markt-Map', ansicht: 'marktmap', tab: null },
    { name: 'Sektoren', ansicht: 'sektoren', tab: null },
    { name: 'Signale', ansicht: 'signale', tab: null },
    { name: 'Thesen', ansicht: 'thesen', tab: null },
    { name: 'Geopolitik', ansicht: 'geopolitik', tab: null },
    { name: 'Bitcoin', ansicht: 'bitcoin', tab: null },
    { name: 'Einstellungen', ansicht: 'einstellungen', tab: null },
  ];
  const ANSICHTEN_MAX_LEER = 8;
  const ANSICHTEN_MAX = 4;
  const WERTE_MAX = 6;
  const PFEIL_SVG = '<svg viewBox="0 0 20 20" aria-hidden="true"><path d="M4 10h12M11 5l5 5-5 5"/></svg>';

  let paletteTreffer = [];
  let paletteAktiv = -1;

  function klein(text) {
    return typeof text === 'string' ? text.toLowerCase() : null;
  }

  // Lower is better; null: no hit. The universe scores half a step behind the price index.
  function indexScore(k, q) {
    const t = k.t;
    const n = k.n;
    if (t === q) return 0;
    if (t.startsWith(q)) return 1;
    if (n !== null && n.startsWith(q)) return 2;
    if (n !== null && n.includes(q)) return 4;
    if (t.includes(q)) return 5;
    return null;
  }

  // Aliases are compared as stored: one written in capitals never meets the lower-case query.
  function universumScore(k, q) {
    const t = k.t;
    const n = k.n;
    if (t === q) return 0.5;
    if (t.startsWith(q)) return 1.5;
    if (n !== null && n.startsWith(q)) return 2.5;
    const aliase = k.aliase;
    let aliasEnthaelt = false;
    for (let i = 0; i < aliase.length; i += 1) {
      if (aliase[i].startsWith(q)) return 3;
      if (!aliasEnthaelt && aliase[i].includes(q)) aliasEnthaelt = true;
    }
    if (aliasEnthaelt || (n !== null && n.includes(q))) return 4.5;
    return null;
  }

  function vor(a, b) {
    if (a.score !== b.score) return a.score < b.score;
    return a.ticker < b.ticker;
  }

  // The price index and the universe, read once per opening with their texts in lower case:
  // the modules rebuild the index at every call, far too slow for every keystroke. The
  // palette reads only names and logos, which do not change while it is open.
  let kandidaten = null;
  let kandidatenTimer = null;
  // A longer query can only match what the shorter one before it matched.
  let vorigeAnfrage = null;
  let vorigeTreffer = null;
  let suchLauf = 0;

  function kandidatenBauen() {
    const liste = [];
    const letzter = new Map();
    function aufnehmen(k) {
      // Earlier entries of the same ticker win when they are hits themselves.
      const vorher = letzter.get(k.ticker);
      k.frueher = vorher ? (vorher.frueher || []).concat([vorher]) : null;
      k.lauf = 0;
      letzter.set(k.ticker, k);
      liste.push(k);
    }
    let index = null;
    try {
      index = window.PF.kursIndex();
    } catch (e) {
      index = null;
    }
    if (index !== null && typeof index === 'object') {
      Object.keys(index).forEach(function (schluessel) {
        const e = index[schluessel];
        const name = e ? e.name : null;
        aufnehmen({ universum: false, ticker: schluessel.toUpperCase(), t: schluessel.toLowerCase(), n: klein(name),
          name: name, logo: e ? e.logo : null });
      });
    }
    const universum = window.UNIVERSUM;
    if (Array.isArray(universum)) {
      universum.forEach(function (e) {
        if (!e || e.ticker === undefined || e.ticker === null || e.ticker === '') return;
        const ticker = String(e.ticker);
        const aliase = Array.isArray(e.aliase) ? e.aliase.filter(function (a) { return typeof a === 'string'; }) : [];
        aufnehmen({ universum: true, ticker: ticker.toUpperCase(), t: ticker.toLowerCase(), n: klein(e.name),
          aliase: aliase, name: e.name, logo: e.logo });
      });
    }
    return liste;
  }

  function kandidatenVergessen() {
    clearTimeout(kandidatenTimer);
    kandidaten = null;
    vorigeAnfrage = null;
    vorigeTreffer = null;
  }

  function kandidatenHolen() {
    clearTimeout(kandidatenTimer);
    if (kandidaten === null) kandidaten = kandidatenBauen();
    return kandidaten;
  }

  function frueherGetroffen(k) {
    for (let i = 0; i < k.frueher.length; i += 1) {
      if (k.frueher[i].lauf === suchLauf) return true;
    }
    return false;
  }

  // Keeps only the best WERTE_MAX, in order: no sort over thousands of hits per keystroke.
  function einreihen(beste, hit) {
    if (beste.length === WERTE_MAX && !vor(hit, beste[WERTE_MAX - 1])) return;
    let i = beste.length < WERTE_MAX ? beste.length : WERTE_MAX - 1;
    while (i > 0 && vor(hit, beste[i - 1])) {
      beste[i] = beste[i - 1];
      i -= 1;
    }
    beste[i] = hit;
  }

  function wertpapierSuche(q) {
    const pf = window.PF;
    if (!pf || typeof pf.kursIndex !== 'function') return [];
    const quelle = vorigeAnfrage !== null && q.startsWith(vorigeAnfrage) ? vorigeTreffer : kandidatenHolen();
    suchLauf += 1;
    const treffer = [];
    const beste = [];
    for (let i = 0; i < quelle.length; i += 1) {
      const k = quelle[i];
      const score = k.universum ? universumScore(k, q) : indexScore(k, q);
      if (score === null) continue;
      treffer.push(k);
      k.lauf = suchLauf;
      if (k.frueher !== null && frueherGetroffen(k)) continue;
      einreihen(beste, { k: k, ticker: k.ticker, score: score });
    }
    vorigeAnfrage = q;
    vorigeTreffer = treffer;
    return beste.map(function (b) {
      const k = b.k;
      return { ticker: k.ticker, name: typeof k.name === 'string' && k.name !== '' ? k.name : k.ticker,
        logo: k.logo == null || k.logo === '' ? null : k.logo, score: b.score };
    });
  }

  function paletteGruppe(liste, text) {
    liste.appendChild(knoten('div', 'a-palette-gruppe', text));
  }

  function paletteZeile(liste, i, vorne, name, meta) {
    const zeile = knoten('button', 'a-palette-zeile');
    zeile.type = 'button';
    zeile.setAttribute('data-i', String(i));
    zeile.appendChild(vorne);
    zeile.append(knoten('span', 'a-palette-name', name), knoten('span', 'a-palette-meta', meta));
    liste.appendChild(zeile);
  }

  function zeilenMarkieren() {
    const liste = el('a-palette-liste');
    if (!liste) return;
    liste.querySelectorAll('.a-palette-zeile').forEach(function (zeile, i) {
      const an = i === paletteAktiv;
      zeile.classList.toggle('aktiv', an);
      if (an && typeof zeile.scrollIntoView === 'function') zeile.scrollIntoView({ block: 'nearest' });
    });
  }

  function paletteSuchen() {
    const eingabe = el('a-palette-eingabe');
    const liste = el('a-palette-liste');
    if (!eingabe || !liste) return;
    const q = eingabe.value.trim().toLowerCase();
    const ansichten = PALETTE_ZIELE.filter(function (z) {
      return q === '' || z.name.toLowerCase().includes(q);
    }).slice(0, q === '' ? ANSICHTEN_MAX_LEER : ANSICHTEN_MAX);
    let werte = [];
    try {
      if (q !== '') werte = wertpapierSuche(q);
    } catch (e) {
      // A broken module entry must not take the views with it.
      kandidatenVergessen();
      console.error(e);
    }

    paletteTreffer = [];
    liste.textContent = '';
    if (ansichten.length > 0) {
      paletteGruppe(liste, 'Ansichten');
      ansichten.forEach(function (z) {
        const pfeil = knoten('span', 'a-palette-pfeil');
        pfeil.innerHTML = PFEIL_SVG;
        paletteZeile(liste, paletteTreffer.length, pfeil, z.name, 'Ansicht');
        paletteTreffer.push({ ziel: z });
      });
    }
    if (werte.length > 0) {
      paletteGruppe(liste, 'Wertpapiere');
      werte.forEach(function (w) {
        const slot = knoten('span', 'a-palette-logo-slot');
        slot.appendChild(APP.logoElement(w.ticker, true, w.logo));
        paletteZeile(liste, paletteTreffer.length, slot, w.name, w.ticker);
        paletteTreffer.push({ wert: w });
      });
    }
    if (paletteTreffer.length === 0) {
      liste.appendChild(knoten('div', 'a-leer-hinweis', 'Keine Treffer.'));
    }
    paletteAktiv = paletteTreffer.length > 0 ? 0 : -1;
    zeilenMarkieren();
  }

  // While the palette is open nothing behind it can be reached: the rest of the page is
  // inert, and focus is kept inside the dialog in any case (Tab goes round within it).
  let paletteGesperrt = [];

  function hintergrundSperren(deckel) {
    if (paletteGesperrt.length > 0) return;
    paletteGesperrt = Array.prototype.filter.call(document.body.children, function (k) {
      return k !== deckel && k.tagName !== 'SCRIPT' && !k.hasAttribute('inert');
    });
    paletteGesperrt.forEach(function (k) { k.setAttribute('inert', ''); });
  }

  function hintergrundFreigeben() {
    paletteGesperrt.forEach(function (k) { k.removeAttribute('inert'); });
    paletteGesperrt = [];
  }

  function paletteOffen() {
    const deckel = el('a-palette-deckel');
    return deckel !== null && !deckel.hidden;
  }

  function paletteFokusZiele() {
    const eingabe = el('a-palette-eingabe');
    return [eingabe].concat(Array.prototype.slice.call(document.querySelectorAll('#a-palette-liste .a-palette-zeile')));
  }

  // Escape closes from anywhere while the palette is open; Tab and Shift+Tab go round its
  // input and rows and never leave it.
  function paletteModalTaste(ev) {
    if (!paletteOffen()) return;
    if (ev.key === 'Escape') {
      paletteSchliessen();
    } else if (ev.key === 'Tab') {
      ev.preventDefault();
      const ziele = paletteFokusZiele();
      const i = ziele.indexOf(document.activeElement);
      const n = ziele.length;
      ziele[i < 0 ? 0 : (i + (ev.shiftKey ? n - 1 : 1)) % n].focus();
    }
  }

  function paletteFokusHalten(ev) {
    const deckel = el('a-palette-deckel');
    if (!paletteOffen() || deckel.contains(ev.target)) return;
    const eingabe = el('a-palette-eingabe');
    if (eingabe) eingabe.focus();
  }

  function paletteOeffnen() {
    if (!APP.bereit) return;
    const deckel = el('a-palette-deckel');
    const eingabe = el('a-palette-eingabe');
    if (!deckel || !eingabe) return;
    deckel.hidden = false;
    hintergrundSperren(deckel);
    eingabe.value = '';
    kandidatenVergessen();
    paletteSuchen();
    setTimeout(function () { eingabe.focus(); }, 30);
    // Read the sources once the entry animation is over, before the first letter usually.
    clearTimeout(kandidatenTimer);
    kandidatenTimer = setTimeout(function () {
      if (!deckel.hidden && window.PF && typeof window.PF.kursIndex === 'function') kandidatenHolen();
    }, 260);
  }

  function paletteSchliessen() {
    const deckel = el('a-palette-deckel');
    if (deckel) deckel.hidden = true;
    hintergrundFreigeben();
    paletteAktiv = -1;
    kandidatenVergessen();
  }

  function trefferAusfuehren(i) {
    const treffer = paletteTreffer[i];
    if (!treffer) return;
    paletteSchliessen();
    try {
      if (treffer.ziel) {
        ansichtWaehlen(treffer.ziel.ansicht, true, treffer.ziel.tab);
      } else if (typeof APP.wertModal === 'function') {
        APP.wertModal(treffer.wert.ticker);
      }
    } catch (e) {
      console.error(e);
    }
  }

  function paletteTaste(ev) {
    const n = paletteTreffer.length;
    if (ev.key === 'ArrowDown' || ev.key === 'ArrowUp') {
      ev.preventDefault();
      if (n === 0) return;
      paletteAktiv = ev.key === 'ArrowDown' ? (paletteAktiv + 1) % n : (paletteAktiv - 1 + n) % n;
      zeilenMarkieren();
    } else if (ev.key === 'Enter') {
      ev.preventDefault();
      if (paletteAktiv >= 0) trefferAusfuehren(paletteAktiv);
    }
  }

  function paletteBinden() {
    const deckel = el('a-palette-deckel');
    const eingabe = el('a-palette-eingabe');
    const liste = el('a-palette-liste');
    if (!deckel || !eingabe || !liste) return;
    eingabe.addEventListener('input', paletteSuchen);
    eingabe.addEventListener('keydown', paletteTaste);
    document.addEventListener('keydown', paletteModalTaste);
    document.addEventListener('focusin', paletteFokusHalten);
    // Only the dimmed backdrop itself closes; a click inside the dialog never does.
    deckel.addEventListener('click', function (ev) {
      if (ev.target === deckel) paletteSchliessen();
    });
    // Keeps the keys working: a press on the dialog's frame would take the focus from the input.
    deckel.addEventListener('mousedown', function (ev) {
      if (ev.target !== eingabe && ev.target !== deckel) ev.preventDefault();
    });
    liste.addEventListener('click', function (ev) {
      const zeile = ev.target instanceof Element ? ev.target.closest('.a-palette-zeile') : null;
      if (zeile) trefferAusfuehren(Number(zeile.getAttribute('data-i')));
    });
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
    const skript = knoten('script');
    skript.src = basis + '/' + pfad;
    return dateiLaden(skript);
  }

  function stilLaden(pfad) {
    const link = knoten('link');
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
    sektionWechseln('fehler');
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
        const b = knoten('base');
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
      ansichtWaehlen(knopf.getAttribute('data-ansicht'), knopf.closest('#a-leiste') !== null,
        knopf.getAttribute('data-pftab'));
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
    themaAnwenden(themaGezeigt() === 'dunkel' ? 'hell' : 'dunkel', true);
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
  paletteBinden();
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
