import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { App } from './App';
import { suppressContextMenu } from './lib/contextMenu';
import { takeOverFrame } from './lib/frameHandover';
import { AboutPage } from './pages/AboutPage';
import './index.css';

// Both documents load this one script; the body says which of them this is.
suppressContextMenu(document);

const container = document.getElementById('root');
if (container) {
  const root = createRoot(container);
  takeOverFrame(container, () =>
    root.render(<StrictMode>{document.body.dataset.page === 'about' ? <AboutPage /> : <App />}</StrictMode>),
  );
  // The sign that the page is live, for whoever waits for it: the frame never carries it.
  container.dataset.live = 'true';
}
