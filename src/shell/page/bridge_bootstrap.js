// Defines window.lumaquill on the app's own pages, before any page script runs. Calls made before
// the web channel is up wait in a queue, so invoke() works from the first line of the page.
(function () {
  'use strict';
  if (window.location.protocol !== 'lumaquill:' || window.location.host !== 'app') return;
  if (window.lumaquill) return;

  let bridge = null;
  let nextCallId = 1;
  const queued = [];
  const pending = new Map();
  const listeners = new Map();

  function send(call) {
    bridge.invoke(call.id, call.name, call.argsJson);
  }

  function invoke(name, args) {
    return new Promise(function (resolve, reject) {
      if (typeof name !== 'string') {
        reject('command name must be a string');
        return;
      }
      let argsJson;
      try {
        argsJson = JSON.stringify(args === undefined || args === null ? {} : args);
      } catch (error) {
        reject(String(error));
        return;
      }
      const call = { id: nextCallId++, name: name, argsJson: argsJson };
      pending.set(call.id, { resolve: resolve, reject: reject });
      if (bridge) send(call);
      else queued.push(call);
    });
  }

  function listen(event, handler) {
    const name = String(event);
    // One entry per listen() call, so the same handler may listen twice and unlisten once.
    const entry = { handler: handler };
    if (!listeners.has(name)) listeners.set(name, new Set());
    listeners.get(name).add(entry);
    return Promise.resolve(function unlisten() {
      const entries = listeners.get(name);
      if (entries) entries.delete(entry);
    });
  }

  function settle(callId, ok, text) {
    const call = pending.get(callId);
    if (!call) return;
    pending.delete(callId);
    if (!ok) {
      call.reject(text);
      return;
    }
    let value;
    try {
      value = JSON.parse(text);
    } catch (error) {
      call.reject('invalid result: ' + String(error));
      return;
    }
    call.resolve(value);
  }

  function deliver(name, payloadJson) {
    const entries = listeners.get(name);
    if (!entries) return;
    let payload = null;
    try {
      payload = JSON.parse(payloadJson);
    } catch (error) {
      payload = null;
    }
    Array.from(entries).forEach(function (entry) {
      try {
        entry.handler(payload);
      } catch (error) {
        console.error(error);
      }
    });
  }

  Object.defineProperty(window, 'lumaquill', {
    value: Object.freeze({ invoke: invoke, listen: listen }),
    writable: false,
    configurable: false,
  });

  function connect() {
    if (typeof qt === 'undefined' || !qt.webChannelTransport) return false;
    new QWebChannel(qt.webChannelTransport, function (channel) {
      bridge = channel.objects.lumaquillBridge;
      bridge.call_settled.connect(settle);
      bridge.event_emitted.connect(deliver);
      queued.splice(0).forEach(send);
    });
    return true;
  }

  // The transport is normally there at document creation; if not yet, it is by DOMContentLoaded.
  if (!connect()) document.addEventListener('DOMContentLoaded', connect, { once: true });
})();
