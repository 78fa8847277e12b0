'use strict';
window.APP = window.APP || { ansichten: {} };
