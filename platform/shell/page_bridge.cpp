/*
 * Builds the script that gives the page its call channel to the native side, and reads the
 * messages that script posts. In the page a call gets an id, waits in `pending` and is posted as
 * JSON with the token; read_page_message checks the token and turns the text into a PageMessage.
 * The answer travels back through the body from settle_function_body, which hands it to the page's
 * `settle`, where the token is compared once more. Both halves must agree on the fields token, id,
 * name, args and bytes, so a change to one needs the same change in the other.
 */
#include "platform/shell/page_bridge.hpp"

#include <nlohmann/json.hpp>

namespace orvane::platform {

namespace {

// The marker must stay in the template: without it find gives npos and replace throws
// std::out_of_range.
constexpr std::string_view token_placeholder = "@TOKEN@";

// Settled calls are dropped from `pending`, so a repeated or unknown id changes nothing.
// Rejections carry the native text unchanged: the UI shows it as it is.
constexpr std::string_view script_template = R"js((() => {
  'use strict';
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers.orvane;
  if (!channel || window.orvane) return;
  const token = '@TOKEN@';
  // Everything the bridge calls later is taken now, before any page script runs, so a script
  // that replaces a built-in or adds a setter to a prototype never sees a message or the token.
  const post = channel.postMessage.bind(channel);
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const create = Object.create;
  const apply = Reflect.apply;
  const PromiseOf = Promise;
  const { get: mapGet, set: mapSet, delete: mapDelete } = Map.prototype;
  const isView = ArrayBuffer.isView;
  const Bytes = ArrayBuffer;
  const pending = new Map();
  let nextId = 1;

  const invoke = (name, args) => new PromiseOf((resolve, reject) => {
    if (typeof name !== 'string') {
      reject('Command name must be a string');
      return;
    }
    const id = nextId++;
    // Inherits nothing: no setter or toJSON of Object.prototype is ever called with it.
    const message = create(null);
    message.token = token;
    message.id = id;
    message.name = name;
    if (args instanceof Bytes || apply(isView, Bytes, [args])) {
      message.bytes = true;
    } else {
      try {
        message.args = stringify(args === undefined || args === null ? {} : args);
      } catch (error) {
        reject(`invalid args for command ${name}: ${error}`);
        return;
      }
    }
    const entry = create(null);
    entry.resolve = resolve;
    entry.reject = reject;
    apply(mapSet, pending, [id, entry]);
    post(stringify(message));
  });

  const settle = (key, id, outcome, payload) => {
    if (key !== token) return;
    const entry = apply(mapGet, pending, [id]);
    if (entry === undefined) return;
    apply(mapDelete, pending, [id]);
    if (outcome !== 'resolved') {
      entry.reject(payload);
      return;
    }
    let value;
    try {
      value = parse(payload);
    } catch (error) {
      entry.reject(`JSON parse error: ${error.message}`);
      return;
    }
    entry.resolve(value);
  };

  Object.defineProperty(window, 'orvane', { value: Object.freeze({ invoke }) });
  Object.defineProperty(window, '__orvaneSettle', { value: settle });

  const ignore = () => {};

  // A press on a marked drag region moves the window, a double press toggles maximised;
  // controls inside the region keep their own presses.
  const dragRegionOf = (target) => {
    const element = target instanceof Element ? target : target && target.parentElement;
    if (!element) return null;
    const region = element.closest('[data-drag-region]');
    if (!region || region.getAttribute('data-drag-region') === 'false') return null;
    const control = element.closest('[data-no-drag], button, input, textarea, select, a');
    if (control && region.contains(control)) return null;
    return region;
  };
  window.addEventListener('mousedown', (event) => {
    if (event.button !== 0 || !dragRegionOf(event.target)) return;
    if (event.detail === 1) invoke('window:start_dragging').catch(ignore);
    else if (event.detail === 2) invoke('window:toggle_maximize').catch(ignore);
  });

  // Links meant for a new window, or clicked with Ctrl or Shift, open in the system's program.
  const openable = ['http:', 'https:', 'mailto:', 'tel:'];
  window.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const anchor = event.composedPath().find(
      (node) => typeof node.nodeName === 'string' && node.nodeName.toUpperCase() === 'A');
    if (!anchor) return;
    const href = typeof anchor.href === 'string' ? anchor.href : anchor.href && anchor.href.baseVal;
    if (!href) return;
    const target = typeof anchor.target === 'string' ? anchor.target : anchor.target && anchor.target.baseVal;
    if (target !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
    let url;
    try {
      url = new URL(href, document.baseURI);
    } catch {
      return;
    }
    if (!openable.includes(url.protocol)) return;
    event.preventDefault();
    invoke('opener:open_url', { url: url.href }).catch(ignore);
  });
})();
)js";

} // namespace

// The token is pasted unescaped between the single quotes of a script literal, so a quote, a
// backslash or a line break in it would end or alter that literal. Only the first marker is
// replaced; the template must hold no second one.
std::string page_script(std::string_view token) {
    std::string script(script_template);
    script.replace(script.find(token_placeholder), token_placeholder.size(), token);
    return script;
}

// Checks the envelope first and copies values out only when all of it holds. The page stringifies
// the arguments and then the whole message, so `args` is JSON text inside JSON: "args":"{\"b\":1}"
// comes out as {"b":1}. That inner text is not parsed here, so a caller may still find it
// malformed.
std::optional<PageMessage> read_page_message(std::string_view text, std::string_view token) {
    // The last argument turns exceptions off: text that does not parse gives a discarded value,
    // which is not an object and is refused by the next test.
    const auto message = nlohmann::json::parse(text, nullptr, false);
    if (!message.is_object()) {
        return std::nullopt;
    }
    const auto key = message.find("token");
    const auto id = message.find("id");
    const auto name = message.find("name");
    // The order of the tests matters. Each iterator is compared with end() before it is used, and
    // the token's type is checked before get_ref, which throws on another type. The parser stores
    // a non-negative whole number as unsigned, so an id of 7 passes, while -1, 1.5 and "1" do not.
    if (key == message.end() || !key->is_string() || key->get_ref<const std::string&>() != token ||
        id == message.end() || !id->is_number_unsigned() || name == message.end() ||
        !name->is_string()) {
        return std::nullopt;
    }
    PageMessage result;
    result.id = id->get<std::uint64_t>();
    result.name = name->get<std::string>();
    // A `bytes` that is absent or not a boolean leaves the flag false, and the message is read as
    // an ordinary call.
    if (const auto bytes = message.find("bytes"); bytes != message.end() && bytes->is_boolean()) {
        result.args_are_bytes = bytes->get<bool>();
    }
    // Leaves before `args` is looked at, so args_json stays empty for a bytes call. The page
    // script posts only the mark, not the bytes themselves.
    if (result.args_are_bytes) {
        return result;
    }
    const auto args = message.find("args");
    // Gives the same text the page script sends for null or undefined arguments, so a command sees
    // one form for "no arguments".
    if (args == message.end()) {
        result.args_json = "{}";
    } else if (args->is_string()) {
        result.args_json = args->get<std::string>();
    } else {
        // The page script sends `args` as text only. Serialising an object here instead would lose
        // the page's own text, since this JSON type sorts the keys.
        return std::nullopt;
    }
    return result;
}

// The typeof test makes the call do nothing in a page where the script returned early, without its
// channel, and so never defined the function. The view points at a string literal and stays valid
// for the whole run.
std::string_view settle_function_body() {
    return "if (typeof window.__orvaneSettle === 'function') window.__orvaneSettle(key, id, "
           "outcome, payload);";
}

// Tells the kind of name only, not whether such an operation exists: "window:close" and
// "window:nothing" both give true, "nas_login" gives false.
bool is_shell_operation(std::string_view name) {
    return name.find(':') != std::string_view::npos;
}

} // namespace orvane::platform
