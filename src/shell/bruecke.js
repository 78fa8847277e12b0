// The page bridge `__QV_HOST__`. Runs at document creation in the main frame, before any page script.
(function () {
    'use strict';
    var qt = window.qt;
    if (!qt || !qt.webChannelTransport) return;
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

    function facility(familie, befehle) {
        var o = {};
        befehle.forEach(function (b) {
            o[b] = function (argumente) { return senden(familie + '|' + b, argumente); };
        });
        return Object.freeze(o);
    }

    var host = {
        invoke: function (befehl, argumente) { return senden(befehl, argumente); },
        getVersion: function () { return senden('app|version', {}); },
        autostart: facility('autostart', ['enable', 'disable', 'isEnabled']),
        dialog: facility('dialog', ['message', 'ask', 'confirm', 'open', 'save']),
        notification: facility('notification', ['notify', 'isPermissionGranted', 'requestPermission']),
        updater: facility('updater', ['check', 'download', 'install', 'downloadAndInstall']),
        windowState: facility('window-state', ['saveWindowState', 'restoreStateCurrent', 'filename'])
    };
    Object.defineProperty(window, '__QV_HOST__', {
        value: Object.freeze(host), writable: false, configurable: false, enumerable: false
    });
})();
