// The engine's Element Timing attribute: the paint time of an element marked with it is reported
// to performance observers (the start-up benchmark times the words page's topics with it).
import 'react';

declare module 'react' {
  // eslint-disable-next-line @typescript-eslint/no-unused-vars -- must match React's declaration to merge
  interface HTMLAttributes<T> {
    elementtiming?: string;
  }
}
