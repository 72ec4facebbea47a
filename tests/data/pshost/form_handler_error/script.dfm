object Form1: TForm
  Caption = 'Faulty'
  object Timer1: TTimer
    Interval = 1
    OnTimer = Timer1Timer
  end
  object Timer2: TTimer
    Interval = 30
    OnTimer = Timer2Timer
  end
end
