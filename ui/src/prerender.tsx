import { renderToStaticMarkup } from 'react-dom/server';
import { MemoryRouter, Route, Routes } from 'react-router';
import { TopicList } from './components/words/TopicList';
import { AppLayout } from './layouts/AppLayout';
import { WordsPage } from './pages/WordsPage';

/**
 * The main window's first frame: the words page as it looks before the core has answered, drawn
 * at build time into index.html so the window paints it while the script is still loading. The
 * script's first render replaces it with the same markup, alive.
 */
export function renderMainFrame(): string {
  return renderToStaticMarkup(
    <MemoryRouter initialEntries={['/']}>
      <Routes>
        <Route element={<AppLayout />}>
          <Route path="/" element={<WordsPage />} />
        </Route>
      </Routes>
    </MemoryRouter>,
  );
}

/**
 * The words page's topic list with one placeholder topic, for the frame to copy once per topic the
 * shell hands over with the page (see lib/frameTopics.ts): the list's markup stays its component's.
 */
export function renderFrameTopicList(): string {
  return renderToStaticMarkup(
    <MemoryRouter>
      <TopicList topics={[{ id: 0, topic: '', is_active: false }]} counts={new Map()} onToggle={() => undefined} />
    </MemoryRouter>,
  );
}
