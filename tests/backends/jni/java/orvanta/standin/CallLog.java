// What the stand-ins were asked, in order, for the tests to read back through JNI.
package orvanta.standin;

import java.util.ArrayList;
import java.util.List;

public final class CallLog {
  private static final List<String> entries = new ArrayList<>();

  private CallLog() {}

  public static synchronized void record(String entry) { entries.add(entry); }

  public static synchronized String joined() { return String.join("\n", entries); }

  public static synchronized void clear() { entries.clear(); }
}
