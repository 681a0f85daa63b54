import { createContext } from 'react';
import type { User } from '../lib/bridge';

export type LoginResult = { success: true; user: User } | { success: false; message: string };

export interface AppContextValue {
  isUserLoggedIn: boolean;
  userData: User | null;
  login: (email: string, password: string) => Promise<LoginResult>;
  logout: () => Promise<void>;
}

export const AppContext = createContext<AppContextValue | null>(null);
