window.__BUILD = "demo-2026.12.16-a41f93c";
