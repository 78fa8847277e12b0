window.__BUILD = "a41f93c2d8e1";
