import { useEffect, useRef } from 'react';
import type { Unlisten } from './bridge';

type Subscribe<Payload> = (handler: (payload: Payload) => void) => Promise<Unlisten>;

// Subscribes while the component is mounted. Unsubscribing waits for the
// subscription to be established; failures on either side are ignored.
export function useCoreEvent<Payload = void>(
  subscribe: Subscribe<Payload>,
  handler: (payload: Payload) => void,
): void {
  const handlerRef = useRef(handler);
  useEffect(() => {
    handlerRef.current = handler;
  });

  useEffect(() => {
    const subscription = subscribe((payload) => handlerRef.current(payload)).catch(() => null);
    return () => {
      subscription.then((unlisten) => unlisten?.()).catch(() => undefined);
    };
  }, [subscribe]);
}
