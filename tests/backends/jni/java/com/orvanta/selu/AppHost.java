// Stand-in for the app's Android host: the activity showing the app, which tests set.
package com.orvanta.selu;

import android.app.Activity;

public class AppHost {
  public static Activity currentActivity;
}
