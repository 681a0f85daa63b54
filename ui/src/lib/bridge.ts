// The only way the front end reaches the core and the shell: the shell injects
// `window.lumaquill` into every page. Pages call the typed functions below.

export interface Word {
  id: number;
  word: string;
  meaning: string;
  topic: string;
  times_shown: number;
  last_shown: string | null;
  created_at: string;
}

export interface Topic {
  id: number;
  topic: string;
  is_active: boolean;
}

export interface Settings {
  interval_minutes: number;
  is_active: boolean;
}

export interface User {
  email: string;
}

export type SortField = 'word' | 'meaning';
export type SortDirection = 'asc' | 'desc';

export interface GetWordsParams {
  topicId: number;
  sortField: SortField;
  sortDirection: SortDirection;
  search: string | null;
}

export interface WindowOptions {
  label: string;
  url: string;
  title: string;
  width: number;
  height: number;
  resizable: boolean;
  center: boolean;
}

export type Unlisten = () => void;

export interface LumaQuillBridge {
  invoke(name: string, args?: object): Promise<unknown>;
  listen(event: string, handler: (payload: unknown) => void): Promise<Unlisten>;
}

declare global {
  interface Window {
    lumaquill: LumaQuillBridge;
  }
}

// Results are trusted as the core's documented records; the core owns their shape.
function invoke<T>(name: string, args?: object): Promise<T> {
  return window.lumaquill.invoke(name, args) as Promise<T>;
}

export const getTopics = (): Promise<Topic[]> => invoke('get_topics');

export const addWord = (word: string, meaning: string, topic: string): Promise<void> =>
  invoke('add_word', { word, meaning, topic });

export const toggleTopic = (topic: string): Promise<boolean> => invoke('toggle_topic', { topic });

export const getWords = (params: GetWordsParams): Promise<Word[]> => invoke('get_words', { params });

export const updateWord = (id: number, word: string, meaning: string): Promise<void> =>
  invoke('update_word', { id, word, meaning });

export const deleteWord = (id: number): Promise<void> => invoke('delete_word', { id });

export const getSettings = (): Promise<Settings> => invoke('get_settings');

export const updateSettings = (intervalMinutes: number, isActive: boolean): Promise<void> =>
  invoke('update_settings', { intervalMinutes, isActive });

export const getUserData = (): Promise<User | null> => invoke('get_user_data');

export const login = (email: string, password: string): Promise<User> => invoke('login', { email, password });

export const logout = (): Promise<void> => invoke('logout');

export const getPendingUpdate = (): Promise<unknown> => invoke('get_pending_update');

export const onAuthStateChanged = (handler: () => void): Promise<Unlisten> =>
  window.lumaquill.listen('auth-state-changed', () => handler());

export const onUpdateAvailable = (handler: () => void): Promise<Unlisten> =>
  window.lumaquill.listen('update-available', () => handler());

export const openUrl = (url: string): Promise<void> => invoke('opener:open_url', { url });

export const listWindows = (): Promise<string[]> => invoke('window:list');

export const focusWindow = (label: string): Promise<void> => invoke('window:focus', { label });

export const createWindow = (options: WindowOptions): Promise<void> => invoke('window:create', { ...options });

export const closeCurrentWindow = (): Promise<void> => invoke('window:close', {});

// Backups of the vocabulary database.

export interface BackupEntry {
  file: string;
  created_at: string;
  words: number;
}

export interface RecoveryNotice extends BackupEntry {
  damaged_file: string;
}

export const listBackups = (): Promise<BackupEntry[]> => invoke('list_backups');

export const backUpNow = (): Promise<BackupEntry> => invoke('back_up_now');

export const restoreBackup = (file: string): Promise<void> => invoke('restore_backup', { file });

export const takeRecoveryNotice = (): Promise<RecoveryNotice | null> => invoke('take_recovery_notice');

// Keeping the words, the topics' switches and the reviews the same on every computer of the user.

export type SyncTarget = { kind: 'folder'; path: string } | { kind: 'webdav'; url: string; user: string };

export interface SyncOptions {
  target: SyncTarget | null;
  deviceId: string;
  deviceName: string;
  intervalMinutes: number;
  encrypted: boolean;
}

export interface SyncOptionsUpdate {
  /** null stops syncing; every local word stays. */
  target: SyncTarget | null;
  deviceName: string;
  intervalMinutes: number;
  /** The WebDAV password; null keeps the stored one. Never read back. */
  password: string | null;
  /** Encrypts a new target, or opens an encrypted one; null for none. Never read back. */
  passphrase: string | null;
}

export interface SyncResult {
  pushed: number;
  pulled: number;
  devices: number;
}

export type SyncState = 'off' | 'idle' | 'syncing' | 'error';

export interface SyncDevice {
  id: string;
  name: string;
  lastChangeAt: string | null;
}

export interface SyncStatus {
  state: SyncState;
  lastSyncAt: string | null;
  lastError: string | null;
  pending: number;
  devices: SyncDevice[];
}

export const getSyncOptions = (): Promise<SyncOptions> => invoke('get_sync_options');

/** Checks the target before saving; a refusal names what is wrong and keeps the old options. */
export const updateSyncOptions = (options: SyncOptionsUpdate): Promise<void> =>
  invoke('update_sync_options', { options });

/** One full cycle; rejects with the error text. */
export const syncNow = (): Promise<SyncResult> => invoke('sync_now');

export const getSyncStatus = (): Promise<SyncStatus> => invoke('get_sync_status');

export const onSyncStatusChanged = (handler: (status: SyncStatus) => void): Promise<Unlisten> =>
  window.lumaquill.listen('sync-status-changed', (payload) => handler(payload as SyncStatus));

/** Words, topics or reviews changed outside this page (another computer's changes were applied). */
export const onWordsChanged = (handler: () => void): Promise<Unlisten> =>
  window.lumaquill.listen('words-changed', () => handler());

/** The desktop's folder dialog: the chosen folder's absolute path, or null when cancelled. */
export const chooseFolder = (title: string, start: string | null): Promise<string | null> =>
  invoke('dialog:choose_folder', { title, start });
// Reminder options and showing a word on demand.

export type ReminderMode = 'show' | 'recall';
export type ReminderPick = 'uniform' | 'balanced' | 'due';

/** A local window without reminders, "HH:MM" to "HH:MM"; it may wrap midnight. */
export interface QuietHours {
  start: string;
  end: string;
}

export interface ReminderOptions {
  mode: ReminderMode;
  pick: ReminderPick;
  quiet_hours: QuietHours | null;
}

export const getReminderOptions = (): Promise<ReminderOptions> => invoke('get_reminder_options');

export const updateReminderOptions = (options: ReminderOptions): Promise<void> =>
  invoke('update_reminder_options', { mode: options.mode, pick: options.pick, quietHours: options.quiet_hours });

/** Shows a word from the switched-on topics at once; null when there is none. */
export const showWordNow = (): Promise<Word | null> => invoke('show_word_now');
// Import and export of the word list.
export interface ImportResult {
  added: number;
  skipped: number;
}

export const importWords = (rows: { word: string; meaning: string; topic: string }[]): Promise<ImportResult> =>
  invoke('import_words', { rows });

export const exportWords = (topicId: number | null): Promise<Word[]> => invoke('export_words', { topicId });
// Starting at login: the desktop's autostart entry for LumaQuill.
export interface AutostartState {
  enabled: boolean;
}

export const getAutostart = (): Promise<AutostartState> => invoke('get_autostart');

export const setAutostart = (enabled: boolean): Promise<void> => invoke('set_autostart', { enabled });
// Reviewing in the app and the statistics of progress.

export type Grade = 'again' | 'hard' | 'good' | 'easy';
export type MemoryState = 'new' | 'learning' | 'review' | 'relearning';

/** A word's memory; times are "YYYY-MM-DDTHH:MM:SSZ". */
export interface Memory {
  word_id: number;
  state: MemoryState;
  due: string | null;
  stability: number;
  difficulty: number;
  reps: number;
  lapses: number;
  last_review: string | null;
}

export type GradePreview = Record<Grade, Memory>;

/** The head of a review session: `word` is null when nothing is left within the new-word limit. */
export interface ReviewQueue {
  word: Word | null;
  due: number;
  new: number;
  next_due: string | null;
}

export interface WordCounts {
  words: number;
  new: number;
  due: number;
  learned: number;
}

export interface DayReviews {
  date: string;
  reviews: number;
  forgot: number;
}

export interface DayForecast {
  date: string;
  due: number;
}

export interface TopicStats extends WordCounts {
  id: number;
  name: string;
  is_active: boolean;
}

export interface Stats extends WordCounts {
  reviews_today: number;
  retention: number | null;
  days: DayReviews[];
  forecast: DayForecast[];
  topics: TopicStats[];
}

export const getStats = (days: number): Promise<Stats> => invoke('get_stats', { days });

export const getReviewQueue = (allTopics: boolean, newLimit: number): Promise<ReviewQueue> =>
  invoke('get_review_queue', { allTopics, newLimit });

export const gradeWord = (id: number, grade: Grade): Promise<Memory> => invoke('grade_word', { id, grade, at: null });

export const previewGrades = (id: number): Promise<GradePreview> => invoke('preview_grades', { id, at: null });

export const undoGrade = (id: number): Promise<Memory> => invoke('undo_grade', { id });

export interface ReviewOptions {
  new_words_per_session: number;
}

export const getReviewOptions = (): Promise<ReviewOptions> => invoke('get_review_options');

export const updateReviewOptions = (newWordsPerSession: number): Promise<void> =>
  invoke('update_review_options', { newWordsPerSession });

// A part of a topic's word list: the rows get_words gives for the same params, from `offset`.
export interface GetWordsPageParams extends GetWordsParams {
  offset: number;
  /** 1 to 1000. */
  limit: number;
}

export interface WordsPage {
  total: number;
  words: Word[];
}

export const getWordsPage = (params: GetWordsPageParams): Promise<WordsPage> => invoke('get_words_page', { params });

// Searching every topic's words and meanings.

/** The words that hold every word of `query`, best first; `limit` 1 to 500, null for 50. */
export const searchWords = (query: string, limit: number | null = null): Promise<Word[]> =>
  invoke('search_words', { query, limit });

// Looking up a meaning in the dictionaries of a DICT server.
export interface Definition {
  dictionary: string;
  title: string;
  definition: string;
}

export interface Dictionary {
  dictionary: string;
  title: string;
}

export interface DictionaryList {
  /** The first 1,000 the server listed. */
  dictionaries: Dictionary[];
  /** How many more it listed. */
  left_out: number;
}

export interface LookupOptions {
  server: string;
  database: string;
}

/** At most 20 definitions, in the server's order; [] when no dictionary knows the word. */
export const lookupWord = (word: string): Promise<Definition[]> => invoke('lookup_word', { word });

export const getLookupOptions = (): Promise<LookupOptions> => invoke('get_lookup_options');

export const updateLookupOptions = (options: LookupOptions): Promise<void> =>
  invoke('update_lookup_options', { server: options.server, database: options.database });

/** The dictionaries of `server` ("host:port"), saved or not. */
export const listDictionaries = (server: string): Promise<DictionaryList> => invoke('list_dictionaries', { server });
// Saying words aloud through the desktop's speech service, in each topic's language.

/** A topic's language as a BCP 47 tag; null speaks with the default voice. `guessed`: from its name, never set. */
export interface TopicLanguage {
  topic: string;
  language: string | null;
  guessed: boolean;
}

export interface Voice {
  name: string;
  language: string;
}

export interface SpeechOptions {
  /** -1 (slowest) to 1 (fastest), 0 the voice's own pace. */
  rate: number;
  /** Say each reminder's word when its reminder is shown. */
  speakReminders: boolean;
}

/** Resolves once speaking has started; a new call stops the previous one. `language` null: the default voice. */
export const speak = (text: string, language: string | null): Promise<void> => invoke('speak', { text, language });

export const listVoices = (): Promise<Voice[]> => invoke('list_voices');

export const getTopicLanguages = (): Promise<TopicLanguage[]> => invoke('get_topic_languages');

/** null removes the topic's own choice: its guess applies again. */
export const setTopicLanguage = (topic: string, language: string | null): Promise<void> =>
  invoke('set_topic_language', { topic, language });

export const getSpeechOptions = (): Promise<SpeechOptions> => invoke('get_speech_options');

export const updateSpeechOptions = (options: SpeechOptions): Promise<void> =>
  invoke('update_speech_options', { rate: options.rate, speakReminders: options.speakReminders });

// Adding a word from anywhere on the desktop (`lumaquill --add-word`).
export interface AddWordRequest {
  word: string;
}

/** The request not yet taken, or null; each request is handed out once. */
export const takeAddWordRequest = (): Promise<AddWordRequest | null> => invoke('take_add_word_request');

export const onAddWordRequested = (handler: () => void): Promise<Unlisten> =>
  window.lumaquill.listen('add-word-requested', () => handler());
