// Adds one facility's member object to `__QV_HOST__`; its calls go through the permission check.
(function () {
    'use strict';
    var host = window.__QV_HOST__;
    if (!host || host[/*MITGLIED*/]) return;
    var befehle = /*BEFEHLE*/;
    var mitglied = {};
    Object.keys(befehle).forEach(function (name) {
        mitglied[name] = function (argumente) { return host.invoke(/*FAMILIE*/ + '|' + befehle[name], argumente); };
    });
    Object.defineProperty(host, /*MITGLIED*/, {
        value: Object.freeze(mitglied), writable: false, configurable: false, enumerable: true
    });
})();
