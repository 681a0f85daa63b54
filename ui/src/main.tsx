import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { App } from './App';
import { suppressContextMenu } from './lib/contextMenu';
import { AboutPage } from './pages/AboutPage';
import './index.css';

// Both documents load this one script; the body says which of them this is.
suppressContextMenu(document);

const container = document.getElementById('root');
if (container) {
  createRoot(container).render(
    <StrictMode>{document.body.dataset.page === 'about' ? <AboutPage /> : <App />}</StrictMode>,
  );
}
