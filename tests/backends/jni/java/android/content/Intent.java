// Stand-in for the Android class: the constants, constructors and setters a view request uses,
// with overloads like the real ones so that the bridge has to choose.
package android.content;

import android.net.Uri;
import orvanta.standin.CallLog;

public class Intent {
  public static final String ACTION_VIEW = "android.intent.action.VIEW";
  public static final int FLAG_ACTIVITY_NEW_TASK = 0x10000000;
  public static final int FLAG_GRANT_READ_URI_PERMISSION = 0x00000001;

  private String action;
  private Uri data;
  private String type;
  private int flags;

  public Intent() { CallLog.record("new Intent()"); }

  public Intent(Intent other) {
    CallLog.record("new Intent(Intent)");
    action = other.action;
  }

  public Intent(String action) {
    CallLog.record("new Intent(" + action + ")");
    this.action = action;
  }

  public Intent(String action, Uri uri) {
    CallLog.record("new Intent(" + action + ", " + uri + ")");
    this.action = action;
    this.data = uri;
  }

  public Intent setDataAndType(Uri data, String type) {
    CallLog.record("setDataAndType(" + data + ", " + type + ")");
    this.data = data;
    this.type = type;
    return this;
  }

  public Intent addFlags(int flags) {
    CallLog.record("addFlags(0x" + Integer.toHexString(flags) + ")");
    this.flags |= flags;
    return this;
  }

  public int getFlags() { return flags; }

  @Override
  public String toString() {
    return "Intent{" + action + " " + data + " " + type + " 0x" + Integer.toHexString(flags) + "}";
  }
}
