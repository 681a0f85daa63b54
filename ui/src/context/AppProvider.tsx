import { useCallback, useEffect, useMemo, useState, type ReactNode } from 'react';
import * as bridge from '../lib/bridge';
import { useCoreEvent } from '../lib/useCoreEvent';
import { AppContext, type AppContextValue, type LoginResult } from './appContext';

// Holds the signed-in user as last read from the core.
export function AppProvider({ children }: { children: ReactNode }) {
  const [user, setUser] = useState<bridge.User | null>(null);

  const loadUser = useCallback(() => {
    bridge.getUserData().then(setUser, (error: unknown) => console.error('Failed to load user data:', error));
  }, []);

  useEffect(loadUser, [loadUser]);
  useCoreEvent(bridge.onAuthStateChanged, loadUser);

  const login = useCallback(async (email: string, password: string): Promise<LoginResult> => {
    try {
      const signedIn = await bridge.login(email, password);
      setUser(signedIn);
      return { success: true, user: signedIn };
    } catch (error: unknown) {
      return { success: false, message: typeof error === 'string' ? error : 'Login failed' };
    }
  }, []);

  // The UI ends signed out whatever the core answers.
  const logout = useCallback(async (): Promise<void> => {
    try {
      await bridge.logout();
    } catch (error: unknown) {
      console.error('Logout error:', error);
    }
    setUser(null);
  }, []);

  const value = useMemo<AppContextValue>(
    () => ({ isUserLoggedIn: user !== null, userData: user, login, logout }),
    [user, login, logout],
  );

  return <AppContext.Provider value={value}>{children}</AppContext.Provider>;
}
