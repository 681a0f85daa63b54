import { BrowserRouter, Route, Routes } from 'react-router';
import { ToastContainer } from 'react-toastify/unstyled';
import { AddWordRequestWatcher } from './components/AddWordRequestWatcher';
import { RecoveryWatcher } from './components/RecoveryWatcher';
import { UpdateWatcher } from './components/UpdateWatcher';
import { AppProvider } from './context/AppProvider';
import { AppLayout } from './layouts/AppLayout';
import { LoginPage } from './pages/LoginPage';
import { SettingsPage } from './pages/SettingsPage';
import { TopicWordsPage } from './pages/TopicWordsPage';
import { WordsPage } from './pages/WordsPage';

export function App() {
  return (
    <AppProvider>
      <BrowserRouter>
        <AddWordRequestWatcher />
        <Routes>
          <Route element={<AppLayout />}>
            <Route path="/" element={<WordsPage />} />
            <Route path="/wordbook/:topicId" element={<TopicWordsPage />} />
            <Route path="/settings" element={<SettingsPage />} />
            <Route path="/login" element={<LoginPage />} />
          </Route>
        </Routes>
      </BrowserRouter>
      <UpdateWatcher />
      <RecoveryWatcher />
      <ToastContainer position="bottom-right" theme="dark" autoClose={3500} pauseOnHover pauseOnFocusLoss />
    </AppProvider>
  );
}
