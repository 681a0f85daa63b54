import { useEffect, useState, type SubmitEvent } from 'react';
import { toast } from 'react-toastify/unstyled';
import { getLookupOptions, listDictionaries, updateLookupOptions, type DictionaryList } from '../../lib/bridge';
import { Button } from '../controls/Button';
import { TextInput } from '../controls/TextInput';

type Test =
  | { state: 'idle' }
  | { state: 'testing' }
  | { state: 'listed'; list: DictionaryList }
  | { state: 'failed'; message: string };

// The settings card for the dictionary look-up: which DICT server and which of its dictionaries.
export function DictionarySection() {
  const [server, setServer] = useState('');
  const [database, setDatabase] = useState('');
  const [loaded, setLoaded] = useState(false);
  const [saving, setSaving] = useState(false);
  const [test, setTest] = useState<Test>({ state: 'idle' });

  useEffect(() => {
    getLookupOptions().then(
      (options) => {
        setServer(options.server);
        setDatabase(options.database);
        setLoaded(true);
      },
      (error: unknown) => console.error('Failed to read the dictionary settings:', error),
    );
  }, []);

  const handleSave = async (event: SubmitEvent<HTMLFormElement>) => {
    event.preventDefault();
    setSaving(true);
    try {
      await updateLookupOptions({ server: server.trim(), database: database.trim() });
      toast.success('Dictionary settings saved');
    } catch (error: unknown) {
      toast.error(`Could not save the dictionary settings: ${String(error)}`);
    } finally {
      setSaving(false);
    }
  };

  const handleTest = async () => {
    setTest({ state: 'testing' });
    try {
      setTest({ state: 'listed', list: await listDictionaries(server.trim()) });
    } catch (error: unknown) {
      setTest({ state: 'failed', message: String(error) });
    }
  };

  return (
    <section className="card bg-base-200 shadow-sm">
      <div className="card-body">
        <h2 className="card-title">Dictionary</h2>
        <p className="text-sm text-base-content/80">
          "Look up" asks a DICT server, such as dictd with the dictionaries installed on this computer.
        </p>
        <form className="flex flex-col gap-4" onSubmit={(event) => void handleSave(event)}>
          <div className="grid grid-cols-1 gap-4 md:grid-cols-2">
            <TextInput
              label="Server"
              placeholder="localhost:2628"
              value={server}
              disabled={!loaded}
              onChange={(event) => setServer(event.target.value)}
            />
            <TextInput
              label="Dictionary"
              placeholder="* (all)"
              value={database}
              disabled={!loaded}
              onChange={(event) => setDatabase(event.target.value)}
            />
          </div>
          <div className="flex gap-2">
            <Button type="submit" variant="primary" disabled={!loaded || saving}>
              Save Dictionary Settings
            </Button>
            <Button
              type="button"
              styleType="outline"
              disabled={!loaded || test.state === 'testing'}
              onClick={() => void handleTest()}
            >
              Test
            </Button>
          </div>
        </form>
        <div className="text-sm">
          <p role="status">
            {test.state === 'testing' && 'Asking the server…'}
            {test.state === 'failed' && <span className="text-error">{test.message}</span>}
            {test.state === 'listed' &&
              (test.list.dictionaries.length === 0
                ? 'The server has no dictionaries.'
                : 'The server\'s dictionaries ("*" asks them all):')}
          </p>
          {/* The list stays out of the live region: a long one would be read out whole. */}
          {test.state === 'listed' && test.list.dictionaries.length > 0 && (
            <ul className="mt-1 list-inside list-disc">
              {/* A server may list a name twice. */}
              {test.list.dictionaries.map((dictionary, index) => (
                <li key={index}>
                  <code>{dictionary.dictionary}</code> {dictionary.title}
                </li>
              ))}
            </ul>
          )}
          {test.state === 'listed' && test.list.left_out > 0 && (
            <p className="mt-1">… and {test.list.left_out.toLocaleString('en-US')} more</p>
          )}
        </div>
      </div>
    </section>
  );
}
