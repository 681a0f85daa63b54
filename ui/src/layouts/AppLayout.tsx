import { BookOpen, ChartColumn, GraduationCap, Info, Settings } from 'lucide-react';
import { Suspense } from 'react';
import { NavLink, Outlet, useMatch } from 'react-router';
import { Button } from '../components/controls/Button';
import { WordSearch } from '../components/search/WordSearch';
import { openAboutWindow } from '../lib/aboutWindow';
import { useDueCount } from '../lib/dueCount';

// The marked entry changes at once: a fade between the marked and plain colours passes through
// frames where the label hardly stands out from its background.
const navEntryClassName = ({ isActive }: { isActive: boolean }) => (isActive ? 'menu-active transition-none' : 'transition-none');
// The header holds the search field too: a middling window shows the entries by name alone, a
// narrow one by icon alone (the name stays for assistive technology).
const navIconClassName = 'sm:max-lg:hidden';
const navLabelClassName = 'max-sm:sr-only';

export function AppLayout() {
  // A topic's page belongs to the words: its entry stays marked there too.
  const onTopicPage = useMatch('/wordbook/:topicId') !== null;
  const wordsEntryClassName = ({ isActive }: { isActive: boolean }) => navEntryClassName({ isActive: isActive || onTopicPage });
  const dueCount = useDueCount();

  return (
    <div className="flex min-h-screen flex-col bg-base-100">
      <nav className="navbar min-h-16 gap-2 bg-base-300 p-2 shadow-sm">
        <div className="flex flex-1 items-center gap-4">
          {/* Drawn at its own size: a larger logo's decode holds back the window's first paint. */}
          <img
            src="/lumaquill_logo_32.png"
            srcSet="/lumaquill_logo_32.png 1x, /lumaquill_logo_64.png 2x"
            alt="LumaQuill"
            width={32}
            height={32}
            className="ml-2 h-8 w-8 rounded"
          />
          <WordSearch />
        </div>
        <div className="flex flex-none items-center gap-2 pr-2">
          <ul className="menu menu-horizontal gap-2 p-0">
            <li>
              <NavLink to="/" end className={wordsEntryClassName}>
                <BookOpen size={18} className={navIconClassName} />
                <span className={navLabelClassName}>Words</span>
              </NavLink>
            </li>
            <li>
              <NavLink to="/review" className={navEntryClassName}>
                <GraduationCap size={18} className={navIconClassName} />
                <span className={navLabelClassName}>Review</span>
                {dueCount ? (
                  <span className="badge badge-sm badge-neutral" data-testid="due-badge">
                    {dueCount}
                    <span className="sr-only"> due</span>
                  </span>
                ) : null}
              </NavLink>
            </li>
            <li>
              <NavLink to="/stats" className={navEntryClassName}>
                <ChartColumn size={18} className={navIconClassName} />
                <span className={navLabelClassName}>Statistics</span>
              </NavLink>
            </li>
            <li>
              <NavLink to="/settings" className={navEntryClassName}>
                <Settings size={18} className={navIconClassName} />
                <span className={navLabelClassName}>Settings</span>
              </NavLink>
            </li>
          </ul>
          {/* Below the button and ending at its right edge: clear of the menu and of the window's edge. */}
          <div className="tooltip tooltip-bottom tooltip-end" data-tip="About LumaQuill">
            <Button
              size="sm"
              shape="circle"
              styleType="ghost"
              variant="neutral"
              aria-label="About LumaQuill"
              onClick={openAboutWindow}
            >
              <Info size={20} />
            </Button>
          </div>
        </div>
      </nav>
      <main className="container mx-auto grow p-4">
        {/* Pages loaded on first visit: a move to one keeps the page left in view until it is there. */}
        <Suspense>
          <Outlet />
        </Suspense>
      </main>
    </div>
  );
}
