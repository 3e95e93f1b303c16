// Stand-in for the Android class: a plain file address.
package android.net;

import java.io.File;
import orvanta.standin.CallLog;

public class Uri {
  private final String text;

  public Uri(String text) { this.text = text; }

  public static Uri fromFile(File file) {
    CallLog.record("Uri.fromFile(" + file.getPath() + ")");
    return new Uri("file://" + file.getPath());
  }

  @Override
  public String toString() { return text; }
}
