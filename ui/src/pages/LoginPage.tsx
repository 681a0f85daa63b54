import { useState, type SubmitEvent, type MouseEvent } from 'react';
import { useNavigate } from 'react-router';
import { toast } from 'react-toastify/unstyled';
import { Button } from '../components/controls/Button';
import { TextInput } from '../components/controls/TextInput';
import { useAppContext } from '../context/useAppContext';
import { openWebsitePage, websitePageUrl } from '../lib/website';

export function LoginPage() {
  const { login } = useAppContext();
  const navigate = useNavigate();
  const [email, setEmail] = useState('');
  const [password, setPassword] = useState('');
  const [submitting, setSubmitting] = useState(false);

  const handleSubmit = async (event: SubmitEvent<HTMLFormElement>) => {
    event.preventDefault();
    const trimmedEmail = email.trim();
    // The password is sent exactly as typed.
    if (!trimmedEmail || !password) {
      return;
    }
    setSubmitting(true);
    const result = await login(trimmedEmail, password);
    setSubmitting(false);
    if (result.success) {
      toast.success('Signed in');
      void navigate('/');
    } else {
      toast.error(result.message);
    }
  };

  const handleSignUp = (event: MouseEvent<HTMLAnchorElement>) => {
    event.preventDefault();
    openWebsitePage('/signup');
  };

  return (
    <div className="mx-auto max-w-lg">
      <h1 className="mb-4 text-2xl font-bold">Log In</h1>
      <section className="card bg-base-200 shadow-sm">
        <div className="card-body">
          <h2 className="card-title">Account</h2>
          <form className="flex flex-col gap-6" onSubmit={(event) => void handleSubmit(event)}>
            <TextInput
              type="email"
              label="Email"
              required
              value={email}
              onChange={(event) => setEmail(event.target.value)}
            />
            <TextInput
              type="password"
              label="Password"
              required
              value={password}
              onChange={(event) => setPassword(event.target.value)}
            />
            <div>
              <Button type="submit" variant="primary" disabled={submitting}>
                Log In
              </Button>
            </div>
          </form>
          <p className="mt-4 text-sm text-base-content/80">
            Don&apos;t have an account?{' '}
            <a href={websitePageUrl('/signup')} className="link link-primary" onClick={handleSignUp}>
              Sign Up.
            </a>
          </p>
        </div>
      </section>
    </div>
  );
}
