// The page bridge `__QV_HOST__`. Runs at document creation in the main frame, before any page script.
(function () {
    'use strict';
    var qt = window.qt;
    if (!qt || !qt.webChannelTransport || window.__QV_HOST__) return;
    var transport = qt.webChannelTransport;

    /*QWEBCHANNEL*/

    var bruecke = null;
    var warteschlange = [];

    function senden(befehl, argumente) {
        return new Promise(function (erfuellen, ablehnen) {
            var text;
            try {
                text = JSON.stringify(argumente === undefined ? {} : argumente);
            } catch (e) {
                ablehnen(String((e && e.message) || e));
                return;
            }
            if (typeof text !== 'string') text = '{}';
            var auftrag = function () {
                bruecke.aufruf(String(befehl), text, function (antwort) {
                    if (!antwort || antwort.art === 'keine') return;
                    if (antwort.art !== 'wert') {
                        ablehnen(String(antwort.text));
                        return;
                    }
                    try {
                        erfuellen(JSON.parse(antwort.text));
                    } catch (e) {
                        ablehnen(String((e && e.message) || e));
                    }
                });
            };
            if (bruecke) auftrag();
            else warteschlange.push(auftrag);
        });
    }

    new QWebChannel(transport, function (kanal) {
        bruecke = kanal.objects.qv;
        warteschlange.splice(0).forEach(function (auftrag) { auftrag(); });
    });

    // Page code must not be able to cut or replace the transport.
    try { Object.freeze(transport); } catch (e) { /* a host object may refuse; the property pin still holds */ }
    Object.freeze(qt);
    Object.defineProperty(window, 'qt', { value: qt, writable: false, configurable: false, enumerable: false });

    var host = {};
    function fest(name, wert) {
        Object.defineProperty(host, name, { value: wert, writable: false, configurable: false, enumerable: true });
    }
    fest('invoke', function (befehl, argumente) { return senden(befehl, argumente); });
    fest('getVersion', function () { return senden('application|version', {}); });
    Object.defineProperty(window, '__QV_HOST__', { value: host, writable: false, configurable: false, enumerable: false });
})();
