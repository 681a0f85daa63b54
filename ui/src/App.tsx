import { lazy, type CSSProperties } from 'react';
import { BrowserRouter, Route, Routes } from 'react-router';
import { ToastContainer } from 'react-toastify/unstyled';
import { AddWordRequestWatcher } from './components/words/AddWordRequestWatcher';
import { RecoveryWatcher } from './components/notices/RecoveryWatcher';
import { UpdateWatcher } from './components/notices/UpdateWatcher';
import { AppProvider } from './context/AppProvider';
import { AppLayout } from './layouts/AppLayout';
import { LoginPage } from './pages/LoginPage';
import { SettingsPage } from './pages/SettingsPage';
import { WordsPage } from './pages/WordsPage';

// Loaded on first visit, each as a script of its own, so the words page's script stays as small
// (the layout's Suspense boundary keeps the page left in view until the new one is there).
const ReviewPage = lazy(() => import('./pages/ReviewPage').then((page) => ({ default: page.ReviewPage })));
const StatsPage = lazy(() => import('./pages/StatsPage').then((page) => ({ default: page.StatsPage })));
const TopicWordsPage = lazy(() => import('./pages/TopicWordsPage').then((page) => ({ default: page.TopicWordsPage })));

// Notices sit in the header's band, over its middle: never over the page's controls that the
// action they report has just changed. They go on time, the pointer over them or not, and a click
// on them reaches the header beneath, so a notice never stands between the user and navigation.
const toastBand = { '--toastify-toast-top': '8px', pointerEvents: 'none' } as CSSProperties;
const toastInBand: CSSProperties = { minHeight: 48, pointerEvents: 'none' };

export function App() {
  return (
    <AppProvider>
      <BrowserRouter>
        <AddWordRequestWatcher />
        <Routes>
          <Route element={<AppLayout />}>
            <Route path="/" element={<WordsPage />} />
            <Route path="/wordbook/:topicId" element={<TopicWordsPage />} />
            <Route path="/review" element={<ReviewPage />} />
            <Route path="/stats" element={<StatsPage />} />
            <Route path="/settings" element={<SettingsPage />} />
            <Route path="/login" element={<LoginPage />} />
          </Route>
        </Routes>
      </BrowserRouter>
      <UpdateWatcher />
      <RecoveryWatcher />
      <ToastContainer
        position="top-center"
        theme="dark"
        autoClose={3500}
        pauseOnHover={false}
        pauseOnFocusLoss
        style={toastBand}
        toastStyle={toastInBand}
        closeButton={false}
      />
    </AppProvider>
  );
}
