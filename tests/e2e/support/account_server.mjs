// Client of the fake account server's control endpoints (it runs on the test build's fixed
// loopback port, so the app under test talks to it).
export class AccountServer {
  constructor(apiBaseUrl) {
    const url = new URL(apiBaseUrl);
    this.port = Number(url.port);
    this.controlUrl = `${url.protocol}//${url.host}/__fake`;
  }

  // Sets the standing reply of one route ("/users/me", "/app-configs", ...), or queues a one-shot
  // reply with `once: true`. `data` is wrapped in the server's envelope; `body` is sent as is.
  async script({ method, path, status = 200, data, body, once = false, delayMs }) {
    const text = body ?? JSON.stringify({ success: true, message: null, data });
    await this.control('POST', 'script', { method, path, status, body: text, once, ...(delayMs ? { delayMs } : {}) });
  }

  // Every request that the app sent: [{ method, path, headers: [[name, value], ...], body }].
  async requests() {
    return this.control('GET', 'requests');
  }

  async reset() {
    await this.control('POST', 'reset');
  }

  async control(method, endpoint, payload) {
    const response = await fetch(`${this.controlUrl}/${endpoint}`, {
      method,
      headers: { 'Content-Type': 'application/json' },
      body: payload === undefined ? undefined : JSON.stringify(payload),
    });
    const text = await response.text();
    if (!response.ok) throw new Error(`fake account server: ${endpoint} answered ${response.status}: ${text}`);
    return text ? JSON.parse(text) : null;
  }
}
