"""Build hooks of the manual (mkdocs.yml names this file).

After the build, the search index and the theme's search worker are written once
more as scripts that set a global each (search/search_index.js and
assets/javascripts/search_worker_source.js), which file_search.js hands to the theme
when the manual is opened from disk."""
import glob
import json
import os


def on_post_build(config, **kwargs):
    site = config["site_dir"]
    with open(os.path.join(site, "search", "search_index.json"), encoding="utf-8") as f:
        index = json.load(f)
    with open(os.path.join(site, "search", "search_index.js"), "w", encoding="utf-8") as f:
        f.write("window.__manual_search_index = " + json.dumps(index) + ";\n")
    workers = glob.glob(os.path.join(site, "assets", "javascripts", "workers", "search.*.min.js"))
    if len(workers) != 1:
        raise RuntimeError("expected one search worker in the theme, found %d" % len(workers))
    with open(workers[0], encoding="utf-8") as f:
        source = f.read()
    with open(os.path.join(site, "assets", "javascripts", "search_worker_source.js"), "w", encoding="utf-8") as f:
        f.write("window.__manual_search_worker = " + json.dumps(source) + ";\n")
