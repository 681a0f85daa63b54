import { describe, expect, it } from 'vitest';
import { installFakeBridge } from '../../test/fakeBridge';
import { languageOfTopic, saveTopicLanguage } from './topicLanguages';

describe('topic languages', () => {
  it('asks once for the page, again for a topic it does not know, and after a topic language is set', async () => {
    let german: string | null = null;
    const core = installFakeBridge({
      get_topic_languages: () => [
        { topic: 'Español', language: 'es', guessed: true },
        ...(german ? [{ topic: 'Vokabeln', language: german, guessed: false }] : []),
      ],
      set_topic_language: (args) => {
        german = args?.language as string;
        return null;
      },
    });

    expect([await languageOfTopic('Español'), await languageOfTopic('Español')]).toEqual(['es', 'es']);
    expect(core.callsOf('get_topic_languages')).toHaveLength(1);

    expect(await languageOfTopic('Vokabeln')).toBeNull();
    expect(core.callsOf('get_topic_languages')).toHaveLength(2);

    await saveTopicLanguage('Vokabeln', 'de');
    expect(await languageOfTopic('Vokabeln')).toBe('de');
    expect(core.callsOf('get_topic_languages')).toHaveLength(3);
  });
});
