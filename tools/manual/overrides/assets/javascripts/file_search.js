// A page opened from disk may neither fetch the search index nor start a worker
// from a file. The index and the worker's source came as scripts (search_index.js,
// search_worker_source.js): hand the index to the theme, which takes it from
// __search.index, and start the worker from the source held in memory.
if (location.protocol === "file:" && window.__manual_search_index && window.__manual_search_worker) {
  var __search = { index: Promise.resolve(window.__manual_search_index) };
  (function () {
    var FileWorker = window.Worker;
    window.Worker = function () {
      var source = new Blob([window.__manual_search_worker], { type: "text/javascript" });
      return new FileWorker(URL.createObjectURL(source));
    };
  })();
}

// An address ending in ?q=WORDS opens the manual with that search (a link to a
// search, from a script's comment or a terminal). The theme answers queries once
// its index is ready, so the words are given again until results are listed.
document.addEventListener("DOMContentLoaded", function () {
  var words = new URLSearchParams(location.search).get("q");
  if (!words) return;
  var tries = 0;
  var ask = function () {
    var input = document.querySelector("[data-md-component=search-query]");
    var toggle = document.getElementById("__search");
    if (!input || !toggle) return;
    toggle.checked = true;
    input.value = words;
    input.dispatchEvent(new Event("input", { bubbles: true }));
    input.dispatchEvent(new KeyboardEvent("keyup", { bubbles: true }));
    if (!document.querySelector(".md-search-result__item") && ++tries < 20) setTimeout(ask, 250);
  };
  setTimeout(ask, 100);
});
