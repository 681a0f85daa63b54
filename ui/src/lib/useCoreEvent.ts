import { useEffect, useRef } from 'react';
import type { Unlisten } from './bridge';

type Subscribe = (handler: () => void) => Promise<Unlisten>;

// Subscribes while the component is mounted. Unsubscribing waits for the
// subscription to be established; failures on either side are ignored.
export function useCoreEvent(subscribe: Subscribe, handler: () => void): void {
  const handlerRef = useRef(handler);
  useEffect(() => {
    handlerRef.current = handler;
  });

  useEffect(() => {
    const subscription = subscribe(() => handlerRef.current()).catch(() => null);
    return () => {
      subscription.then((unlisten) => unlisten?.()).catch(() => undefined);
    };
  }, [subscribe]);
}
