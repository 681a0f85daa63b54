import { BookOpen, Info, Settings } from 'lucide-react';
import { NavLink, Outlet } from 'react-router';
import { Button } from '../components/Button';
import { openAboutWindow } from '../lib/aboutWindow';

const navEntryClassName = ({ isActive }: { isActive: boolean }) => (isActive ? 'menu-active' : '');

export function AppLayout() {
  return (
    <div className="flex min-h-screen flex-col bg-base-100">
      <nav className="navbar min-h-16 bg-base-300 p-2 shadow-sm">
        <div className="flex-1">
          <img src="/lumaquill_logo_1024_square.png" alt="LumaQuill" className="ml-2 h-8 w-8 rounded" />
        </div>
        <div className="flex flex-none items-center gap-2 pr-2">
          <ul className="menu menu-horizontal gap-2 p-0">
            <li>
              <NavLink to="/" end className={navEntryClassName}>
                <BookOpen size={18} /> Words
              </NavLink>
            </li>
            <li>
              <NavLink to="/settings" className={navEntryClassName}>
                <Settings size={18} /> Settings
              </NavLink>
            </li>
          </ul>
          <div className="tooltip tooltip-left" data-tip="About LumaQuill">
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
        <Outlet />
      </main>
    </div>
  );
}
