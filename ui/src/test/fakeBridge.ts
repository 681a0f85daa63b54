import { afterEach, expect, vi } from 'vitest';
import type { LumaQuillBridge, Word } from '../lib/bridge';

export type Handler = (args: Record<string, unknown> | undefined) => unknown;

export interface Call {
  name: string;
  args: Record<string, unknown> | undefined;
}

export interface FakeBridge {
  /** Every call the page made, in order. */
  calls: Call[];
  callsOf(name: string): Call[];
  /** Replaces or adds the answer to one command. */
  answer(name: string, handler: Handler): void;
  /** Delivers a core event to every current listener. */
  emit(event: string, payload?: unknown): void;
  listenerCount(event: string): number;
}

class Failure {
  constructor(readonly error: unknown) {}
}

/** A handler's answer that rejects the call with `error`, as the core rejects with its error string. */
export function failWith(error: unknown): Failure {
  return new Failure(error);
}

let unexpected: string[] = [];

afterEach(() => {
  const found = unexpected;
  unexpected = [];
  expect(found, 'calls the test did not expect').toEqual([]);
});

/**
 * Installs `window.lumaquill`. A handler's value (or the value of the promise
 * it returns) fulfils the call, `failWith(...)` rejects it. Any command without
 * a handler rejects and fails the test.
 */
export function installFakeBridge(handlers: Record<string, Handler>): FakeBridge {
  const answers = new Map(Object.entries(handlers));
  const listeners = new Map<string, Set<(payload: unknown) => void>>();
  const calls: Call[] = [];

  const bridge: LumaQuillBridge = {
    invoke: vi.fn((name: string, args?: object) => {
      const call = { name, args: args as Record<string, unknown> | undefined };
      calls.push(call);
      const handler = answers.get(name);
      if (!handler) {
        unexpected.push(`${name} ${JSON.stringify(args)}`);
        return Promise.reject(new Error(`unexpected command ${name}`));
      }
      return Promise.resolve(handler(call.args)).then((result) => {
        if (result instanceof Failure) {
          throw result.error;
        }
        return result;
      });
    }),
    listen: vi.fn((event: string, handler: (payload: unknown) => void) => {
      const set = listeners.get(event) ?? new Set();
      set.add(handler);
      listeners.set(event, set);
      return Promise.resolve(() => {
        set.delete(handler);
      });
    }),
  };
  window.lumaquill = bridge;

  return {
    calls,
    callsOf: (name) => calls.filter((call) => call.name === name),
    answer: (name, handler) => answers.set(name, handler),
    emit: (event, payload = null) => {
      for (const listener of listeners.get(event) ?? []) {
        listener(payload);
      }
    },
    listenerCount: (event) => listeners.get(event)?.size ?? 0,
  };
}

/** A promise the test settles by hand, to look at the page while a call is under way. */
export function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

/**
 * A get_words_page handler that answers from one whole list (or a promise of it), as the core
 * cuts the list get_words would give at the call's offset and limit.
 */
export function wordPages(list: Word[] | Promise<Word[]>): Handler {
  return async (args) => {
    const { offset, limit } = args?.params as { offset: number; limit: number };
    const words = await list;
    return { total: words.length, words: words.slice(offset, offset + limit) };
  };
}
